#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class TextLine;
class WrappedText;

// The pieces the settings panes are stacked from. Each draws in the theme of
// its window and the application's typefaces; they hold no setting of their own.

// A status word on a small rounded ground: seal colours when lit, neutral ink otherwise.
class PrefTag : public QWidget {
    Q_OBJECT
public:
    PrefTag(const QString& text, bool lit, QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] bool isLit() const { return m_lit; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_lit;
};

// The letter-spaced heading of a group of settings; optionally a rule running to
// a trailing text (shown as given) at the right edge. 14 pt below it.
class PrefSection : public QWidget {
    Q_OBJECT
public:
    PrefSection(const QString& label, std::optional<QString> trailing = std::nullopt, bool rule = false,
                QWidget* parent = nullptr);

    [[nodiscard]] QString label() const;
    [[nodiscard]] QString trailing() const;
    void setTrailing(const QString& text);
    [[nodiscard]] bool hasRule() const { return m_rule != nullptr; }

private:
    TextLine* m_label = nullptr;
    TextLine* m_trailing = nullptr;
    QWidget* m_rule = nullptr;
};

// A 1 pt line of ink at 6 % across the whole width.
class PrefRule : public QWidget {
    Q_OBJECT
public:
    explicit PrefRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A wrapped paragraph of explanation in the secondary ink.
class PrefNote : public QWidget {
    Q_OBJECT
public:
    explicit PrefNote(const QString& text, QWidget* parent = nullptr);
    [[nodiscard]] QString text() const;
    void setText(const QString& text);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    WrappedText* m_text;
};

// One setting: its title (with an optional tag and note) and its control, side
// by side or with the control below the words. 14 pt above and below. The title
// names the control for accessibility.
class PrefRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString note;       // empty: none
        bool dimmed = false;
        bool stacked = false;
    };
    PrefRow(const QString& title, QWidget* control, Options options, QWidget* parent = nullptr);
    PrefRow(const QString& title, QWidget* control, const QString& note, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* control() const { return m_control; }
    [[nodiscard]] TextLine* titleLine() const { return m_title; }
    // The tag after the title (none: nullptr). The row owns it.
    void setTag(PrefTag* tag);
    [[nodiscard]] PrefTag* tag() const { return m_tag; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    QWidget* m_control;
    TextLine* m_title = nullptr;
    QWidget* m_titleLine = nullptr;
    PrefTag* m_tag = nullptr;
};

// Reports a widget's natural height (at its width, or the width given) each time
// it changes after a layout and is above 1 pt. Belongs to the widget.
class MeasuredHeight : public QObject {
    Q_OBJECT
public:
    using Perform = std::function<void(double height)>;
    MeasuredHeight(QWidget* view, Perform perform, std::optional<int> width = std::nullopt);

    // The height the widget lays out to now.
    [[nodiscard]] static double naturalHeight(const QWidget* view, std::optional<int> width = std::nullopt);
    // Measures now (also called after each layout request).
    void measure();
    [[nodiscard]] double last() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_view;
    Perform m_perform;
    std::optional<int> m_width;
    double m_last = 0;
    bool m_posted = false;
};
