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

    // Whether a piece is drawn as a cap: it has fewer than two letters (key
    // glyphs and punctuation are no letters) and no space.
    [[nodiscard]] static bool isKeyCombination(QStringView piece);
    // The pieces of a text, split at every double space (empty pieces kept).
    [[nodiscard]] static QStringList pieces(const QString& text);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        QString shown;
        bool isCap = false;
        QRectF box;
    };
    [[nodiscard]] QList<Piece> layout() const;

    QString m_text;
    double m_size = 11;
    Palette m_palette = Palette::sumi();
};
