/*
 * Builds the row from two identical columns with a swap button between them, and exchanges the
 * pair's entries on a click. The lightness widget comes from a factory in ContrastParts, so a
 * column holds just its chip when no factory is set or it returns null. Colours stay on the board:
 * swapping writes the two ids there, and the chips redraw from its change signals.
 */
#include "Views/Contrast/PairColumns.h"

#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/RoleChip.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PairColumns::PairColumns(ContrastView& view, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 16);
    row->setSpacing(8);

    // Adds to the row as it is called, so the calls must keep the order text, swap button, ground.
    auto column = [&](ContrastViewState::Side side) {
        auto* box = new QVBoxLayout;
        box->setSpacing(9);
        auto* chip = new RoleChip(view, side, this);
        box->addWidget(chip);
        if (const auto& make = ContrastParts::shared().lightness) {
            if (QWidget* lightness = make(view, side, this))
                box->addWidget(lightness);
        }
        box->addStretch(1);
        row->addLayout(box, 1);
        return chip;
    };
    m_text = column(ContrastViewState::Side::text);

    m_swap = new GlyphButton(QSizeF(30, 40), this);
    m_swap->setSymbol(QStringLiteral("arrow.left.arrow.right"), 11);
    m_swap->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.85); });
    m_swap->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.07); }, 8);
    ViewEnvironment::labelled(m_swap, tr("Swap the text and the ground"));
    ContrastBoard& board = view.board();
    connect(m_swap, &QAbstractButton::clicked, this, [&board] { swap(board); });
    auto* swapColumn = new QVBoxLayout;
    swapColumn->setContentsMargins(0, 18, 0, 0);
    swapColumn->addWidget(m_swap);
    swapColumn->addStretch(1);
    row->addLayout(swapColumn);

    m_ground = column(ContrastViewState::Side::ground);
}

void PairColumns::swap(ContrastBoard& board)
{
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::swap);
    // Both ids are read before either is written. With text A and ground B, the text becomes B and
    // the ground A; reading the text id after the first setter would give B twice.
    const auto ground = board.groundID();
    const auto text = board.textID();
    board.setTextID(ground);
    board.setGroundID(text);
}
