#pragma once

#include "Views/Workspace/Empty/Starter.h"

#include <QWidget>

#include <vector>

class AppState;
struct Quote;
class StarterRow;
class TextLine;
class WrappedText;

// What a workspace window shows while it has nothing to show: the window's
// quotation with its author, the heading "START FROM" and the starters, one
// row each with a hairline between rows: pick from the screen and type or
// paste values, and in the palette builder also extract from a picture and
// open from the library. The list follows the mode, the hot-key choice and
// the library listing. Its height follows its width.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(AppState& state, QWidget* parent = nullptr);

    // The starters for the workspace as it is now.
    [[nodiscard]] static std::vector<Starter> starters(AppState& state);
    // "12 palettes across 3 locations".
    [[nodiscard]] static QString librarySummary();
    // "～" and the quotation's author.
    [[nodiscard]] static QString attribution(const Quote& quote);
    // The hot key as written with the key glyphs ("⌥⌘P").
    [[nodiscard]] static QString hotKeyText();

    [[nodiscard]] const std::vector<StarterRow*>& rows() const { return m_rows; }
    [[nodiscard]] WrappedText* quoteText() const { return m_quote; }
    [[nodiscard]] TextLine* attribution() const { return m_author; }
    // The separators' rectangles, in the panel's coordinates.
    [[nodiscard]] std::vector<QRect> separators() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();
    void refreshLibrarySummary();
    void place();

    static inline const QString librarySymbol = QStringLiteral("books.vertical");

    AppState& m_state;
    WrappedText* m_quote;
    TextLine* m_author;
    TextLine* m_heading;
    std::vector<StarterRow*> m_rows;
};
