#include "App/QuestionsInFront.h"

#include "Platform/WindowFrameExtents.h"
#include "Views/Shell/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

bool keptAbove(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool anotherKeptAbove(const QWidget* question)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != question && window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip && keptAbove(window))
            return true;
    }
    return false;
}

// Through the platform window, as the kept-above windows themselves are
// raised, so the window is not hidden and shown again.
void setKeptAbove(QWidget* window, bool above)
{
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, above));
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, above);
}

// A window the user types or chooses in: it has a control that takes the
// keyboard's focus.
bool takesInput(const QWidget* window)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [window](const QWidget* child) {
        return child->window() == window && child->focusPolicy() != Qt::NoFocus;
    });
}

// Keeps a window that opened over the floating windows (the cards) above
// them while it is the one the user works in; once the user makes another
// window of ours key that floats not, it goes back to the normal level.
class AboveWhileKey final : public QObject {
public:
    explicit AboveWhileKey(QWidget* window) : QObject(window), m_window(window)
    {
        setKeptAbove(window, true);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowDeactivate) {
            // The window made key is told a moment later.
            QTimer::singleShot(0, this, [this] {
                const QWidget* now = QApplication::activeWindow();
                if (!m_window || !now || now == m_window || keptAbove(now) || now->isModal())
                    return;
                m_window->removeEventFilter(this);
                setKeptAbove(m_window, false);
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// A line around a question where no window manager frames it, so that it
// stands apart from a window of the same ground beneath it.
class QuestionBorder final : public QWidget {
public:
    explicit QuestionBorder(QWidget* question) : QWidget(question)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        question->installEventFilter(this);
        fit();
        // Made while the question shows, after its children were shown.
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
             event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor ink = palette().color(QPalette::WindowText);
        ink.setAlphaF(0.45f);
        painter.setPen(QPen(ink, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    void fit()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

// Whether `window` holds one of these helpers already (they carry no meta
// object of their own, so findChild cannot tell them apart).
template <typename Helper> bool has(const QObject* window)
{
    const QObjectList& children = window->children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return dynamic_cast<const Helper*>(child) != nullptr; });
}

bool framedByNoOne()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !WindowFrameExtents::windowManagerRuns();
}

} // namespace

void QuestionsInFront::install(QObject* owner)
{
    qApp->installEventFilter(new QuestionsInFront(owner));
}

bool QuestionsInFront::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window is mapped and measures itself:
    // the level and the place are set in time.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    auto* dialog = qobject_cast<QDialog*>(window);
    const bool ours = dialog || !WindowRegistry::sceneOf(window).isEmpty();
    if ((ours || window->isModal()) && !keptAbove(window) && anotherKeptAbove(window)) {
        // A question stays in front of what it blocks; a window the user
        // types or chooses in opens in front of the floating cards.
        if (window->isModal())
            setKeptAbove(window, true);
        else if (takesInput(window) && !has<AboveWhileKey>(window))
            new AboveWhileKey(window);
    }
    // Every dialog opens from the window that asked for it: a question over
    // it, a panel beside it (the system colour panel), by the one rule; again
    // at each size it takes, until the user works in it.
    if (!dialog)
        return false;
    if (dialog->isModal() && framedByNoOne() && !has<QuestionBorder>(dialog))
        new QuestionBorder(dialog);
    const QWidget* opener =
        dialog->parentWidget() ? dialog->parentWidget()->window() : WindowRegistry::askingWindow(dialog);
    if (!opener || opener == dialog)
        return false;
    if (dialog->isModal())
        WindowRegistry::placeOver(dialog, opener);
    else
        WindowRegistry::placeFrom(dialog, opener, QString());
    return false;
}
