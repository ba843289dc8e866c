#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

class ContrastViewState;
class TextLine;

// The Contrast window's last strip: what the window shows and how many
// colours it holds, the colours held in no open palette (each to add to a
// palette, find in the Library or let go) and CLEAR.
class ContrastFooter : public QWidget {
    Q_OBJECT
public:
    ContrastFooter(ContrastBoard& board, ContrastViewState& state, QWidget* parent = nullptr);

    // The count text (and the second text when the matrix leaves colours out).
    [[nodiscard]] static QStringList countTexts(const ContrastBoard& board);
    [[nodiscard]] static QList<ContrastBoard::Entry> loose(const ContrastBoard& board);
    [[nodiscard]] static QString looseText(qsizetype count);
    [[nodiscard]] static std::vector<ClosureMenu::Item> looseMenu(ContrastBoard& board);

    // The count texts as drawn (cut with "…" when the strip is narrow).
    [[nodiscard]] QStringList shownTexts() const;
    // The loose colours' word as drawn.
    [[nodiscard]] QString looseShown() const;
    [[nodiscard]] QAbstractButton* looseButton() const { return m_loose; }
    [[nodiscard]] QAbstractButton* clearButton() const { return m_clear; }

    void refresh();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int margin = 18;
    static constexpr int spacing = 7;
    static constexpr int lineHeight = 40; // the strip on one line
    void fit();
    void fitOnOneLine();
    // Whether the window can take `extra` more height for the strip: it
    // follows its content, and that, with the strip on one line, fits the screen.
    [[nodiscard]] bool windowGrowsBy(int extra) const;
    // Loose means in no open palette: the count follows every open palette.
    void watchWorkspaces();

    ContrastBoard& m_board;
    ContrastViewState& m_state;
    TextLine* m_count;
    TextLine* m_rest;
    QAbstractButton* m_loose;
    QAbstractButton* m_clear;
    bool m_restWanted = false;
    QString m_restText; // the second count text whole; shown whole or by its numbers
    std::vector<QMetaObject::Connection> m_watched;
    QPointer<QWidget> m_watchedWindow;
    bool m_fitting = false;
};
