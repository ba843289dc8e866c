/*
 * Stacks the picture with its pins, a caption row and a row of extraction controls, and keeps them
 * in step with one workspace. The buttons write to the workspace or the preferences and leave the
 * texts alone; change signals from both lead to refresh(), which rewrites the whole pane from
 * their state. A new type size goes through applyTypeSize(), which sets the fonts and ends in
 * refresh() too. The workspace is held by reference, so it must outlive the view.
 */
#include "Views/Pictures/ImageSourceView.h"

#include "Model/PictureShare.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Pictures/EmphasisSegments.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/StepGroup.h"
#include "Views/Pictures/TextPill.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

namespace {

const TextLine::Colour inkTertiary = [](const Palette& p) { return p.inkTertiary; };

// Showing a child polishes and lays out its whole subtree at once, even while
// the pane itself is hidden, as it is in every window without a picture; a
// child that is not hidden needs no call.
void setShown(QWidget* widget, bool shown)
{
    // isHidden() tells the child's own state. isVisible() would be false for each child of a
    // hidden pane, so every refresh would show them again.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

} // namespace

ImageSourceView::ImageSourceView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pins = new PicturePins(state, this);
    // Maximum lets the layout shrink this row but not stretch it past its size hint.
    m_pins->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_pins->setMinimumHeight(0);
    column->addWidget(m_pins);

    m_caption = new QWidget(this);
    auto* caption = new QHBoxLayout(m_caption);
    caption->setSpacing(9);
    m_name = new TextLine(QString(), Typeface::mono(9, QFont::Normal), inkTertiary, m_caption);
    m_name->setElides(true);
    // Pictures are often told apart by their endings (numbers, dates).
    m_name->setElideMode(Qt::ElideMiddle);
    // With Ignored the name takes whatever width the pills leave, and a long one is elided instead
    // of widening the row.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    caption->addWidget(m_name, 1);
    m_share = new TextPill(QString(), m_caption);
    m_share->setChevron(true);
    ViewEnvironment::labelled(m_share, tr("How much of the window the picture takes"));
    caption->addWidget(m_share);
    m_enlarge = new TextPill(tr("Enlarge"), m_caption);
    m_replace = new TextPill(tr("Replace"), m_caption);
    m_done = new TextPill(tr("Done"), m_caption);
    ViewEnvironment::labelled(m_done, tr("Keep the colours and put the picture away"));
    for (TextPill* pill : {m_enlarge, m_replace, m_done})
        caption->addWidget(pill);
    column->addWidget(m_caption);

    m_controls = new QWidget(this);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(20, 13, 20, 14);
    controls->setSpacing(12);
    // A title's position is its PictureEmphasis value: the chosen index is cast to the enum, and
    // refresh() casts it back. Reordering either the titles or the enum alone would pair them
    // wrongly.
    m_emphasis = new EmphasisSegments({tr("Dominant"), tr("Vibrant"), tr("Spread")}, m_controls);
    controls->addWidget(m_emphasis);
    controls->addStretch(1);
    m_countText = new TextLine(QString(), Typeface::mono(12, QFont::Medium), [](const Palette& p) { return p.ink; });
    m_countText->setAlignment(Qt::AlignCenter);
    m_countText->setMinimumWidth(22);
    m_count = new StepGroup(m_countText, tr("One fewer pin"), tr("One more pin"), m_controls);
    controls->addWidget(m_count);
    column->addWidget(m_controls);

    connect(m_share, &QAbstractButton::clicked, this, &ImageSourceView::openShareMenu);
    connect(m_enlarge, &QAbstractButton::clicked, this, [this] {
        auto& p = Preferences::shared();
        // One button opens the picture window or closes it, decided at the click by the same state
        // that gives refresh() its label. Either callback may be empty, and the click then does
        // nothing.
        const auto& action = m_state.isPictureWindowOpen() ? p.closePictureWindow : p.openPictureWindow;
        if (action)
            action(m_state.id());
    });
    connect(m_replace, &QAbstractButton::clicked, this, [this] { m_state.chooseImage(); });
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        // No picture is stored as nullopt, for which refresh() shows an empty name.
        m_state.setImageSource(std::nullopt);
        m_state.setKeptFromBefore({});
    });
    connect(m_emphasis, &EmphasisSegments::chosen, this,
            [this](int index) { m_state.setExtractionEmphasis(AppState::PictureEmphasis(index)); });
    // The new count is worked out at the click from the workspace's current one, so 6 becomes 5.
    // The bounds are not tested here; refresh() passes them to the step group.
    connect(m_count->fewer(), &QAbstractButton::clicked, this,
            [this] { m_state.setExtractionCount(m_state.extractionCount() - 1); });
    connect(m_count->more(), &QAbstractButton::clicked, this,
            [this] { m_state.setExtractionCount(m_state.extractionCount() + 1); });

    // Each of these runs the full refresh(). The loop needs them to share one signature, since its
    // variable has a single type; a signal with other parameters has to be connected on its own.
    for (auto signal : {&AppState::imageSourceChanged, &AppState::isPictureWindowOpenChanged,
                        &AppState::windowSizeChanged, &AppState::customPaletteChanged,
                        &AppState::paletteSwatchIDsChanged})
        connect(&state, signal, this, &ImageSourceView::refresh);
    connect(&Preferences::shared(), &Preferences::pictureShareChanged, this, &ImageSourceView::refresh);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { applyTypeSize(); });
    // Fills in the texts, margins and shown rows before any signal arrives. It has to follow the
    // creation of all the children, since refresh() uses them.
    applyTypeSize();
}

// The texts' fonts, at the type size now set; the rows take their new sizes.
void ImageSourceView::applyTypeSize()
{
    // The fonts are asked for again because a QFont already made keeps its old size. They are set
    // before refresh(), which then asks for a new layout.
    m_name->setTextFont(Typeface::mono(9, QFont::Normal));
    m_name->setTracking(1.1);
    m_countText->setTextFont(Typeface::mono(12, QFont::Medium));
    refresh();
}

// Gives the cases openShareMenu() offers, in the same order, each title paired with whether the
// stored preference names it, without opening a menu.
std::vector<std::pair<QString, bool>> ImageSourceView::shareItems()
{
    const PictureShare current = PictureShares::fromStored(Preferences::shared().pictureShare());
    std::vector<std::pair<QString, bool>> items;
    for (const auto& [share, name] : EnumCases<PictureShare>::cases)
        items.emplace_back(PictureShares::title(share), share == current);
    return items;
}

void ImageSourceView::openShareMenu()
{
    // The menu lives on the stack: exec() returns once it has closed, and the group and the items
    // go with it.
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    for (const auto& [share, name] : EnumCases<PictureShare>::cases) {
        QAction* item = menu.addAction(PictureShares::title(share));
        item->setCheckable(true);
        item->setChecked(share == PictureShares::fromStored(Preferences::shared().pictureShare()));
        // An action group is exclusive by default, so one share is checked at a time.
        group->addAction(item);
        // `share = share` copies the structured binding into the lambda, as C++17 does not let a
        // binding be captured by name alone. What is stored is the case's name, which fromStored()
        // turns back into a share.
        connect(item, &QAction::triggered, this,
                [share = share] { Preferences::shared().setPictureShare(caseName(share)); });
    }
    // Opens the menu from the pill's lower left corner.
    menu.exec(m_share->mapToGlobal(QPoint(0, m_share->height())));
}

// Sets everything from the current state and keeps nothing from the last run, so it can be called
// at any time and repeatedly. While the picture has its own window, the pins, the controls and the
// share pill are hidden; the caption stays, with the button that brings the picture back.
void ImageSourceView::refresh()
{
    const auto& source = m_state.imageSource();
    const bool windowOpen = m_state.isPictureWindowOpen();
    m_name->setText(source ? source->name : QString());
    m_share->setText(PictureShares::title(PictureShares::fromStored(Preferences::shared().pictureShare())));
    // The new title may be wider or narrower, so the layout has to ask for the pill's size again.
    m_share->updateGeometry();
    setShown(m_share, !windowOpen);
    m_enlarge->setText(windowOpen ? tr("Show here") : tr("Enlarge"));
    m_enlarge->updateGeometry();
    setShown(m_pins, !windowOpen);
    setShown(m_controls, !windowOpen);
    // The picture's row is as tall as the workspace says, with the pins' room
    // above and below; a window not yet sized to it squeezes the picture
    // rather than laying rows over it.
    m_pins->setMaximumHeight(int(std::lround(m_state.picturePaneHeight())) + 2 * PicturePins::reach);
    // Above the controls, which bring a top margin of 13, the caption needs no room below; as the
    // last row it takes 12.
    m_caption->layout()->setContentsMargins(16, 10, 16, windowOpen ? 12 : 0);
    // setSelected() does not emit chosen(), so this does not write the emphasis back to the
    // workspace.
    m_emphasis->setSelected(int(m_state.extractionEmphasis()));
    m_countText->setText(QString::number(m_state.extractionCount()));
    m_count->setEnabledSteps(m_state.canExtractFewer(), m_state.canExtractMore());
    updateGeometry();
}

// The width follows the workspace's window, rounded, so 611.6 gives 612; until that width is above
// 1, 452 is used. The height is the layout's, in which hidden rows take no room, so the pane asks
// for less while the picture is in its own window.
QSize ImageSourceView::sizeHint() const
{
    return {int(std::lround(m_state.windowSize().width() > 1 ? m_state.windowSize().width() : 452)),
            layout()->sizeHint().height()};
}
