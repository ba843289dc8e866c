#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Fade;
class QMenu;
class QAction;

// The settings' input controls. None keeps a value of its own: each reads its
// getter whenever it is drawn and writes through its setter on a click.

// An on/off switch: a capsule track, seal-filled when on, with a light knob at
// the trailing end when on. Compact is 32 x 19, else 36 x 21.
class PrefToggle : public QAbstractButton {
    Q_OBJECT
public:
    PrefToggle(std::function<bool()> isOn, std::function<void(bool)> setOn, bool compact = false,
               QWidget* parent = nullptr);

    [[nodiscard]] bool isOn() const { return m_get(); }
    [[nodiscard]] bool isCompact() const { return m_compact; }
    [[nodiscard]] QColor trackColour() const;
    [[nodiscard]] double knobOpacity() const;
    // 0 at the leading end ... 1 at the trailing end, as drawn now.
    [[nodiscard]] double knobPosition() const;
    [[nodiscard]] QSize sizeHint() const override;

    static const QColor knobColour;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void syncFade();

    std::function<bool()> m_get;
    std::function<void(bool)> m_set;
    bool m_compact;
    Fade* m_fade;
};

// A control over titled options (`Control` takes the titles, the index of the
// chosen one, -1 for none, and a writer of a chosen index), made from the
// values the options stand for.
template <typename Control, typename V>
Control* makeOptionControl(const std::vector<std::pair<V, QString>>& options, std::function<V()> get,
                           std::function<void(V)> set, QWidget* parent)
{
    QStringList titles;
    for (const auto& option : options)
        titles << option.second;
    return new Control(
        titles,
        [options, get] {
            const V current = get();
            for (std::size_t i = 0; i < options.size(); ++i)
                if (options[i].first == current)
                    return int(i);
            return -1;
        },
        [options, set](int index) { set(options[std::size_t(index)].first); }, parent);
}

// A row of titled segments, one of them chosen. A click (also on the chosen
// one) writes that segment's value; the arrow keys move the choice.
class PrefSegmented : public QWidget {
    Q_OBJECT
public:
    // `selected` is the index of the chosen segment (-1: none).
    PrefSegmented(QStringList titles, std::function<int()> selected, std::function<void(int)> choose,
                  QWidget* parent = nullptr);

    template <typename V>
    static PrefSegmented* make(const std::vector<std::pair<V, QString>>& options, std::function<V()> get,
                               std::function<void(V)> set, QWidget* parent = nullptr)
    {
        return makeOptionControl<PrefSegmented>(options, std::move(get), std::move(set), parent);
    }

    [[nodiscard]] const QStringList& titles() const { return m_titles; }
    [[nodiscard]] int selected() const { return m_selected(); }
    [[nodiscard]] QRect segmentRect(int index) const;
    // Drawn at this opacity (a caller that disables it dims it too).
    void setOpacity(double opacity);
    // Natural: every segment with its full side room; minimum: the room cut
    // down so that many options still fit a narrow row.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The segments at a side room; none: the most the laid-out width allows.
    [[nodiscard]] std::vector<QRectF> segments(std::optional<double> insetX = std::nullopt) const;
    [[nodiscard]] QSize extent(double insetX) const;
    [[nodiscard]] QRectF container() const;

    QStringList m_titles;
    std::function<int()> m_selected;
    std::function<void(int)> m_choose;
    double m_opacity = 1;
};

// A pop-up menu over titled options: its label shows the chosen option's title
// ("—" when none matches) and a chevron; choosing another item writes its value.
class PrefMenu : public QAbstractButton {
    Q_OBJECT
public:
    PrefMenu(QStringList titles, std::function<int()> selected, std::function<void(int)> choose,
             QWidget* parent = nullptr);

    template <typename V>
    static PrefMenu* make(const std::vector<std::pair<V, QString>>& options, std::function<V()> get,
                          std::function<void(V)> set, QWidget* parent = nullptr)
    {
        return makeOptionControl<PrefMenu>(options, std::move(get), std::move(set), parent);
    }

    [[nodiscard]] QString currentTitle() const;
    [[nodiscard]] const QStringList& titles() const { return m_titles; }
    // The menu as it opens (owned by the caller), without showing it.
    [[nodiscard]] QMenu* buildMenu(QWidget* parent = nullptr) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void popUp();

    QStringList m_titles;
    std::function<int()> m_selected;
    std::function<void(int)> m_choose;
};

// One item of a pick-one menu: a check item, checked while current; choosing it
// while not current calls `choose` once, choosing the current one does nothing.
QAction* addMenuChoice(QMenu& menu, const QString& title, bool isCurrent, std::function<void()> choose);
