#include "document/Color.h"

#include <QGuiApplication>

#include <array>

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Index = the system colour number; each maps to the palette role that plays its part on a Qt
// desktop.
constexpr std::array<SystemRole, 25> SystemRoles{{
    {QPalette::Active, QPalette::Button},             // scroll bar
    {QPalette::Active, QPalette::Dark},               // desktop background
    {QPalette::Active, QPalette::Highlight},          // active caption
    {QPalette::Inactive, QPalette::Highlight},        // inactive caption
    {QPalette::Active, QPalette::Window},             // menu
    {QPalette::Active, QPalette::Base},               // window
    {QPalette::Active, QPalette::Shadow},             // window frame
    {QPalette::Active, QPalette::WindowText},         // menu text
    {QPalette::Active, QPalette::Text},               // window text
    {QPalette::Active, QPalette::HighlightedText},    // caption text
    {QPalette::Active, QPalette::Window},             // active border
    {QPalette::Inactive, QPalette::Window},           // inactive border
    {QPalette::Active, QPalette::Mid},                // application work space
    {QPalette::Active, QPalette::Highlight},          // highlight
    {QPalette::Active, QPalette::HighlightedText},    // highlighted text
    {QPalette::Active, QPalette::Button},             // button face
    {QPalette::Active, QPalette::Dark},               // button shadow
    {QPalette::Disabled, QPalette::Text},             // grey text
    {QPalette::Active, QPalette::ButtonText},         // button text
    {QPalette::Inactive, QPalette::HighlightedText},  // inactive caption text
    {QPalette::Active, QPalette::Light},              // button highlight
    {QPalette::Active, QPalette::Shadow},             // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},           // 3-D light
    {QPalette::Active, QPalette::ToolTipText},        // tooltip text
    {QPalette::Active, QPalette::ToolTipBase},        // tooltip background
}};

QColor plainColor(std::uint32_t value)
{
    return QColor(int(value & 0xffu), int((value >> 8) & 0xffu), int((value >> 16) & 0xffu));
}

}  // namespace

QColor ColorToRGB(TColor color, const QPalette& palette)
{
    const auto value = static_cast<std::uint32_t>(color);
    if (!document::isSystemColor(color))
        return plainColor(value);
    const std::uint32_t index = value & 0xffu;
    if (index >= SystemRoles.size())
        return QColor(Qt::black);
    const SystemRole& entry = SystemRoles[index];
    return palette.color(entry.group, entry.role);
}

QColor ColorToRGB(TColor color)
{
    if (!document::isSystemColor(color))
        return plainColor(static_cast<std::uint32_t>(color));
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    return ColorToRGB(color, gui ? QGuiApplication::palette() : QPalette());
}

TColor document::colorFromRgb(const QColor& color)
{
    return static_cast<TColor>(unsigned(color.red()) | (unsigned(color.green()) << 8) |
                               (unsigned(color.blue()) << 16));
}
