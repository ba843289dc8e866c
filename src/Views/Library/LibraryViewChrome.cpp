// The library window's header (close dot, seal, title, options) and footer
// (rescan, reveal the colour lists, manage locations, list or tiles, add a
// folder), and the actions they share.
#include "Views/Library/LibraryView.h"

#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/RevealFiles.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// The spacing is absolute, added after each letter whatever the font size, and so becomes part of
// measured text widths.
QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// The seal in the window's own scheme.
class ThemedSeal final : public SealMark {
public:
    explicit ThemedSeal(QWidget* parent) : SealMark(12, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Set at each paint, so the seal picks up a changed scheme the next time it is drawn.
        setScheme(ViewEnvironment::scheme(this));
        SealMark::paintEvent(event);
    }
};

// The header: a drag area behind its items.
class Header final : public QWidget {
public:
    // Lowered beneath its siblings, so the header's buttons get their own clicks and the handle
    // takes the space between them.
    explicit Header(QWidget* parent) : QWidget(parent), m_handle(new WindowDragHandle(this)) { m_handle->lower(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The handle is not in the header's layout, so it has to be stretched by hand on each
        // resize.
        m_handle->setGeometry(rect());
    }

private:
    WindowDragHandle* m_handle;
};

} // namespace

// The cache is emptied before the folders are listed again, so palettes are not served from
// colours read earlier. Emptying it also makes the view restart its warming.
void LibraryView::rescan()
{
    PaletteCache::shared().clear();
    Preferences::shared().rescanPalettes();
}

// The tab is chosen first, so the settings window opens on it. The opener is a callback that may
// be unset; then only the chosen tab changes.
void LibraryView::manageLocations()
{
    auto& p = Preferences::shared();
    p.setSettingsTab(SettingsTab::library);
    if (p.openSettingsWindow)
        p.openSettingsWindow();
}

// Creates m_header, which the constructor adds to its stack straight after this call.
void LibraryView::buildHeader()
{
    m_header = new Header(this);
    m_header->setObjectName(QStringLiteral("libraryHeader"));
    auto* row = new QHBoxLayout(m_header);
    // The dot's hit margin is taken off the left and top, so what lies inside that margin still
    // stands 20 in and 18 down. A hit margin of 4 would give margins of 16 and 14.
    row->setContentsMargins(20 - int(CloseDot::hitMargin), 18 - int(CloseDot::hitMargin), 20, 0);
    row->setSpacing(12);
    auto* close = new CloseDot(m_header);
    row->addWidget(close);
    // Takes up the free width, leaving the dot at the left and pushing the seal, title and options
    // to the right.
    row->addStretch(1);
    row->addWidget(new ThemedSeal(m_header));
    auto* title = new TextLine(tr("PALETTE LIBRARY"), tracked(Typeface::mono(10, QFont::Normal), 2),
                               [](const Palette& p) { return p.inkTertiary; }, m_header);
    row->addWidget(title);
    auto* options = new GlyphButton(QSizeF(14, 16), m_header);
    options->setObjectName(QStringLiteral("libraryOptions"));
    options->setSymbol(QStringLiteral("chevron.down"), 7);
    options->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkIcon; });
    ViewEnvironment::labelled(options, tr("Library options"));
    connect(options, &QAbstractButton::clicked, this, [this, options] {
        // The menu can live on the stack because exec returns only once it has closed. It opens at
        // the button's lower left corner.
        QMenu menu;
        menu.addAction(tr("Rescan Palette Folders"), this, [this] { rescan(); });
        menu.addAction(tr("Manage Locations…"), this, [this] { manageLocations(); });
        menu.exec(options->mapToGlobal(QPoint(0, options->height())));
    });
    row->addWidget(options);
}

// Creates m_footer and fills it from left to right: icon buttons, the list and tiles switch, a
// stretch, then the folder button.
void LibraryView::buildFooter()
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("libraryFooter"));
    auto* row = new QHBoxLayout(m_footer);
    row->setContentsMargins(20, 16, 20, 17);
    row->setSpacing(16);
    // Builds one icon button and appends it to the row, so the order of the calls below is the
    // order on screen.
    auto icon = [this, row](const QString& symbol, const QString& help, std::function<void()> action) {
        auto* button = new GlyphButton(QSizeF(16, 16), m_footer);
        button->setSymbol(symbol, 12);
        button->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkIcon; });
        ViewEnvironment::labelled(button, help);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    };
    icon(QStringLiteral("arrow.clockwise"), tr("Rescan the palette folders"), [this] { rescan(); });
    icon(QStringLiteral("folder"), tr("Reveal the colour lists in the File Manager"),
         [] { RevealFiles::reveal({PaletteStore::colorsDirectory()}); });
    icon(QStringLiteral("slider.horizontal.3"), tr("Manage the watched locations"), [this] { manageLocations(); });

    // Created without a parent; adding it to the inset's layout further down gives it one, and
    // with it an owner.
    auto* ground = new InkGround(8, 0.055);
    auto* segments = new QHBoxLayout(ground);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    // False makes the List button and true the Tiles button, so one comparison with the preference
    // serves both.
    for (const bool tiles : {false, true}) {
        auto* option = new GlyphButton(QSizeF(24, 18), ground);
        option->setSymbol(tiles ? QStringLiteral("square.grid.3x3.fill") : QStringLiteral("list.bullet"), 10);
        option->setInk([](const Palette& p, const GlyphButton::Look& look) {
            return look.on ? p.ink : ViewEnvironment::faded(p.ink, 0.5);
        });
        option->setFill([](const Palette& p, const GlyphButton::Look& look) {
            return ViewEnvironment::faded(p.ink, look.on ? 0.1 : 0);
        }, 6);
        ViewEnvironment::labelled(option, tiles ? tr("Tiles") : tr("List"));
        option->setObjectName(tiles ? QStringLiteral("showTiles") : QStringLiteral("showList"));
        // The lit state comes from the preference, not from the click. A click only writes the
        // preference, and its change signal then updates both buttons, so one is lit and the other
        // is not, even when the setting changes elsewhere.
        option->setOn(Preferences::shared().libraryTiles() == tiles);
        connect(&Preferences::shared(), &Preferences::libraryTilesChanged, option,
                [option, tiles] { option->setOn(Preferences::shared().libraryTiles() == tiles); });
        connect(option, &QAbstractButton::clicked, this, [tiles] { Preferences::shared().setLibraryTiles(tiles); });
        segments->addWidget(option);
    }
    // The switch stands a further 4 pt in.
    auto* inset = new QWidget(m_footer);
    auto* insetRow = new QHBoxLayout(inset);
    insetRow->setContentsMargins(4, 0, 0, 0);
    insetRow->addWidget(ground);
    row->addWidget(inset);
    row->addStretch(1);

    // The width of 1 is a placeholder; fitFolder sets the real one before the footer is laid out.
    auto* folder = new GlyphButton(QSizeF(1, 16), m_footer);
    folder->setObjectName(QStringLiteral("addFolder"));
    // Captures the button by value because the function is kept for later type size changes, after
    // buildFooter has returned.
    const auto fitFolder = [folder] {
        const QString folderTitle = tr("FOLDER…");
        const QFont folderFont = tracked(Typeface::mono(9.5, QFont::Normal), 1.2);
        // Measured with the tracked font, so the letter spacing is counted. A text 50.3 wide is
        // rounded up to 51 and gets a frame of 53.
        folder->setFrameSize(QSizeF(std::ceil(QFontMetricsF(folderFont).horizontalAdvance(folderTitle)) + 2, 16));
        folder->setGlyphText(folderTitle, folderFont);
    };
    // Run once by hand for the current type size; the registration below repeats it at later
    // changes.
    fitFolder();
    TypeSizeFollowing::onStep(folder, TypeSizeChange::Step::measures, fitFolder);
    folder->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkTertiary; });
    ViewEnvironment::labelled(folder, tr("Watch another folder of palettes"));
    // The workspace is resolved at the click, so the folder goes to the one in front at that
    // moment.
    connect(folder, &QAbstractButton::clicked, this, [this] { state().addPaletteLocation(); });
    row->addWidget(folder);
}
