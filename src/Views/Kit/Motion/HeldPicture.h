#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

class HeldPictureEffect;
class QPainter;
class QWidget;

// A view that its host clips at a new height at every frame of an ease (an
// open row's inspector while the row opens or shuts) would paint itself and
// every child again at each frame. Held, it is drawn from a picture of it
// taken once, at the pixel ratio and in the pixel format it is shown in, so
// the frames are the same pixels; its children still take input. The picture
// is taken again at the next paint after anything that may change the look:
// a part moved, resized, shown or hidden, an enter or leave of a part that
// takes hover events (Qt::WA_Hover), the scheme, the
// vision or the pixel ratio, or a change the view tells (stale): a view whose
// text changes in place tells it. Whatever may start a
// motion of its own (a press, a key, the keyboard focus, a fade) lets it go:
// it paints itself again. The view must paint all of its rectangle opaque.
// Main thread only.
class HeldPicture final : public QObject {
    Q_OBJECT
public:
    explicit HeldPicture(QObject* parent = nullptr);
    ~HeldPicture() override;

    // Holds `view`; false, and nothing held, while the keyboard focus is in it
    // or its pixel ratio is fractional (a picture would not land on whole pixels).
    bool hold(QWidget* view);
    // The view paints itself again, from its next paint.
    void letGo();
    // As letGo, for a view put aside for a moment, unchanged: taken back
    // before the event loop turns, it is drawn from the picture it was last
    // drawn from, if that still shows it.
    void putAside();
    // The view put aside is back as it was: it is drawn from its picture at
    // its next paint and then settles (see settle()).
    void takeBack(QWidget* view);
    // Lets the view go after one more paint from its picture, if the picture
    // still holds then: a row that reaches its full height as the list still
    // moves is drawn as before, not painted whole by each part, and the view
    // paints itself from the next paint on with no paint asked for of its own.
    void settle();
    [[nodiscard]] bool isHeld() const { return !m_view.isNull(); }
    [[nodiscard]] QWidget* view() const { return m_view; }
    // How many pictures were taken since the view was held.
    [[nodiscard]] int taken() const { return m_taken; }

    // `widget`, or the view it lies in, changed its look: a held view's picture is taken again.
    static void stale(const QWidget* widget);
    // `widget`, or the view it lies in, starts a motion of its own: a held view paints itself again.
    static void release(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class HeldPictureEffect;
    // False when the view is to paint itself (let go as it settled).
    bool draw(QPainter& painter);
    // Leaves the view's effect drawing it as it paints itself; its picture is
    // kept, and the view watched as while held, until anything may change its look.
    void passOn();
    void stopWatching();
    void take(const QPainter& painter);
    void dropPicture();
    void watch(QObject* object);
    [[nodiscard]] static HeldPicture* holderOf(const QWidget* widget);
    [[nodiscard]] static HeldPicture* keeperOf(const QWidget* widget);

    QPointer<QWidget> m_view;
    // A view let go as it settled: it keeps an effect that draws it as it paints itself.
    QPointer<QWidget> m_passing;
    QPointer<HeldPictureEffect> m_effect;
    // The view put aside whose picture is kept until the loop turns.
    QPointer<QWidget> m_asideFor;
    quint64 m_asideToken = 0;
    bool m_settling = false;
    QImage m_picture;
    const void* m_palette = nullptr;
    int m_vision = -1;
    bool m_wasOpaque = false;
    bool m_taking = false;
    int m_taken = 0;
    QSet<const QObject*> m_entered;
    QList<QPointer<QObject>> m_watched;
};
