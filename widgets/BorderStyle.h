#pragma once
// The border a control draws around its client area, shared by every control that has one.

enum TBorderStyle { bsNone, bsSingle };
