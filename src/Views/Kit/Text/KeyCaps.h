#pragma once

#include "Services/Palette.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>

// A shortcut text drawn as key caps. The text is written as the interface
// texts give it, with the Apple key glyphs ("⌥⌘P", "⌘K  or  ⌘J"); pieces
// between double spaces are laid out in a row 6 pt apart; a piece that is a
// key combination is drawn as a cap, any other piece as plain text. What is
// drawn is the Linux key text ("Ctrl+Alt+P", KeyText).
class KeyCaps : public QWidget {
    Q_OBJECT
public:
    KeyCaps(const QString& text, double size, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    // The point size of the caps' text.
    void setSize(double size);
    // The window's theme (its ink).
    void setThemePalette(const Palette& palette);
    // A column the caps must keep within (0: one row, as wide as it takes).
    // Pieces that do not fit go on to the next line; a line still too wide
    // (a long Linux key name at a large type size) draws every piece smaller.
    void setWrapWidth(double width);

    // Whether a piece is drawn as a cap: it has fewer than two letters (key
    // glyphs and punctuation are no letters) and no space.
    [[nodiscard]] static bool isKeyCombination(QStringView piece);
    // The pieces of a text, split at every double space (empty pieces kept).
    [[nodiscard]] static QStringList pieces(const QString& text);

    [[nodiscard]] QSize sizeHint() const override;
    // The first line's text baseline, from the top: a row beside the caps
    // sets its own text on it.
    [[nodiscard]] double firstBaseline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        QString shown;
        bool isCap = false;
        QRectF box;
    };
    // The pieces at this text size, wrapped at the wrap width.
    [[nodiscard]] QList<Piece> layout(double size) const;
    [[nodiscard]] QList<Piece> layout() const;
    // The text size the caps are drawn at: m_size, less when a piece alone
    // is wider than the wrap width.
    [[nodiscard]] double drawnSize() const;

    QString m_text;
    double m_size = 11;
    double m_wrapWidth = 0;
    Palette m_palette = Palette::sumi();
};
