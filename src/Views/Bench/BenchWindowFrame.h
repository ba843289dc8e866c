#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include "Model/TypeSize.h"

#include <optional>

class Bench;
class QWidget;

// The Bench window's place, size and open flag. The first time the window
// shows it registers with the single windows and takes its frame: the one
// saved at the last quit (kept on a screen), else the one autosaved in this
// run, else its opening size beside the current workspace window. It keeps
// the height pinned to the content's minimum (width free), autosaves its
// frame as "Bench" on every move and resize, and keeps the Bench's window
// flag equal to whether it is visible. Its width follows a change of the type
// size as a window opened at the new size would have it. Belongs to the window.
class BenchWindowFrame : public QObject {
    Q_OBJECT
public:
    static inline const QString autosaveName = QStringLiteral("Bench");

    BenchWindowFrame(QWidget* window, Bench& bench);

    // Top-left corner beside `reference` (12 pt right, else left, else
    // against the visible area's right edge), top edges aligned, kept within
    // `visible`. All in top-left screen coordinates.
    [[nodiscard]] static QPointF placeBeside(const QSizeF& size, const QRectF& reference, const QRectF& visible);
    // The height to pin: the ceiling of the minimum, or of the frame height
    // when that is at most 8 more; none when the minimum is 1 or less.
    [[nodiscard]] static std::optional<double> heldHeight(double minimumHeight, double frameHeight);

    // Pins the height now (tests; the window schedules it after resizes).
    void pinHeightNow();
    [[nodiscard]] bool isSetUp() const { return m_setUp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QWidget* window() const { return m_window; }
    void apply();
    void placeBeside();
    void pinHeight();
    void autosave();
    void followTypeSize();

    QPointer<QWidget> m_window;
    Bench& m_bench;
    bool m_setUp = false;
    bool m_pinning = false;
    bool m_pinScheduled = false;
    // The type size the window's width was last taken at, the width it was
    // meant to have there (0: the one it has) and the width it was then shown at.
    TypeSize m_typeSize;
    double m_wantedWidth = 0;
    int m_shownWidth = -1;
};
