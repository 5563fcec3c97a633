#pragma once
// TnsTrackBar: the track bar of the options dialog's sliders, with the classic track bar's
// defaults (range 0 to 10, a tick at every value below the bar, line step 1, page step 2) and
// no selection range.

#include <QSlider>

class TnsTrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TnsTrackBar(QWidget* parent = nullptr);
};
