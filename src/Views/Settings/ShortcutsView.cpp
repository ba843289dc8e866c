/*
 * Builds a tabbed, two-column list of keys with their descriptions and sizes itself to fit. For
 * the current tab, left() and right() give the groups as plain data, columnView() and groupView()
 * turn them into widgets, and showColumns() swaps these into the scroll area. A tab changes by a
 * click or by a request held in Preferences, and both go through setTab(). Each swap ends in
 * fitHeight(), which caps the scroll area by the screen and then fixes the view's own height. It
 * runs again on show, after a change of type size and when the window gains a child.
 */
#include "Views/Settings/ShortcutsView.h"

#include "Platform/DesktopOpener.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/BareScrollArea.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Shell/WindowDragHandle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Looks texts up in the "ShortcutsView" context and gives back the source text when there is no
// translation. The member functions call it as ::tr, because a plain tr there would find the
// class's own static function first.
QString tr(const char* text)
{
    return QCoreApplication::translate("ShortcutsView", text);
}

QFont tabFont(bool selected)
{
    QFont font = Typeface::mono(9, selected ? QFont::Medium : QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

// One button of the tab strip. It keeps no selected state of its own but asks the view for
// shownTab() at every paint, so the view has to repaint the buttons when the tab changes, as
// setTab() does.
class ShortcutsTabButton : public QAbstractButton {
public:
    ShortcutsTabButton(ShortcutsView::Tab tab, const ShortcutsView* view, QWidget* parent)
        : QAbstractButton(parent), m_tab(tab), m_view(view)
    {
        setText(ShortcutsView::title(tab));
        // Focus comes by the Tab key and not by a click, so clicking a tab does not bring up the
        // focus ring.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured in the selected font even when the button is not selected, so that the strip
        // does not shift as the selection moves. The text gets 20 pixels of room in all: an
        // advance of 47.3 gives 67.3, rounded up to 68.
        return {int(std::ceil(QFontMetricsF(tabFont(true)).horizontalAdvance(text()) + 20)), 22};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Palette& palette = ViewEnvironment::palette(this);
        const bool selected = m_view->shownTab() == m_tab;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected) {
            QPainterPath ground;
            ground.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(ground, ViewEnvironment::faded(palette.ink, 0.12));
        }
        painter.setFont(tabFont(selected));
        painter.setPen(selected ? palette.ink : palette.inkTertiary);
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (hasFocus()) {
            painter.setPen(QPen(palette.seal, 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the one-pixel pen on pixel centres, so the outline stays
            // whole inside the widget instead of being clipped at its edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        }
    }

private:
    ShortcutsView::Tab m_tab;
    const ShortcutsView* m_view;
};

// Key caps in the window's own theme.
class ThemedCaps final : public KeyCaps {
public:
    ThemedCaps(const QString& text, QWidget* parent) : KeyCaps(text, 12, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Taken at every paint, before the base class draws, so the caps show the palette in force
        // at that moment rather than the one they were created under.
        setThemePalette(ViewEnvironment::palette(this));
        KeyCaps::paintEvent(event);
    }
};

// Makes one titled group: a heading, then a row for each pair of keys and description. The last
// group of a column gets no space below it, the others 14 pixels.
QWidget* groupView(const ShortcutsView::Group& group, bool last, QWidget* parent)
{
    auto* box = new QWidget(parent);
    // shownGroups() reads the group back from this name and the rowCount property. The name keeps
    // the title as it was given, while the heading on screen is in capitals.
    box->setObjectName(group.title);
    box->setProperty("rowCount", int(group.rows.size()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, last ? 0 : 14);
    column->setSpacing(0);
    QFont titleFont = Typeface::mono(8.5, QFont::Normal);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    column->addWidget(new TextLine(group.title.toUpper(), titleFont, [](const Palette& p) { return p.sealInk; }, box));
    column->addSpacing(7);
    for (const auto& [keys, description] : group.rows) {
        auto* row = new QWidget(box);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(14);
        auto* caps = new ThemedCaps(keys, row);
        // Linux key names are longer than the glyphs: they wrap within the
        // keys' width rather than push the description out of the column.
        caps->setWrapWidth(ShortcutsView::keysWidth);
        // A fixed width makes the descriptions of a column start on one line. In a column of 390,
        // the keys take 128 and the gap 14, which leaves 248 for the text.
        caps->setFixedWidth(ShortcutsView::keysWidth);
        auto* text = new WrappedText(description, Typeface::mincho(12, QFont::Normal),
                                     [](const Palette& p) { return p.inkSecondary; }, row);
        // Puts a widget in a vertical box of its own, whose top margin can then push down that
        // widget alone. The stretch below takes up the spare height when the other side of the row
        // is taller.
        const auto lowered = [](QWidget* w) {
            auto* box = new QVBoxLayout;
            box->setSpacing(0);
            box->addWidget(w, 0, Qt::AlignTop);
            box->addStretch(1);
            return box;
        };
        QVBoxLayout* capsBox = lowered(caps);
        QVBoxLayout* textBox = lowered(text);
        // The caps' first line and the description's share a baseline: the
        // one whose baseline stands higher moves down to the other's. The
        // description's font grows with the type size, the caps' does not: the
        // shift is taken again with the fonts, before the layouts settle.
        const auto align = [caps, capsBox, textBox] {
            const QFont textFont = Typeface::mincho(12, QFont::Normal);
            // Positive when the description's baseline lies lower than the caps', and only one of
            // the two margins is then above zero. An ascent of 14 against a cap baseline of 11
            // gives 3, so the caps move down by 3; 10 against 12.4 rounds to -2, and the text
            // moves down by 2.
            const int shift = int(std::lround(QFontMetricsF(textFont).ascent() - caps->firstBaseline()));
            capsBox->setContentsMargins(0, std::max(0, shift), 0, 0);
            textBox->setContentsMargins(0, std::max(0, -shift), 0, 0);
        };
        // Run once now for the current fonts; the registration below only covers later changes.
        align();
        TypeSizeFollowing::onStep(row, TypeSizeChange::Step::fonts, align);
        line->addLayout(capsBox, 0);
        line->addLayout(textBox, 1);
        column->addWidget(row);
    }
    return box;
}

// Stacks the groups in a column of fixed width. An empty list still gives a widget of that width,
// so the left column stays in place on the tabs that have nothing on the right.
QWidget* columnView(const QList<ShortcutsView::Group>& groups, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedWidth(ShortcutsView::columnWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < groups.size(); ++i)
        column->addWidget(groupView(groups[i], i == groups.size() - 1, box));
    // Takes the spare height, so that the groups keep their own heights and stay at the top.
    column->addStretch(1);
    return box;
}

} // namespace

// The order here is the order of the buttons in the strip, and tabButton() relies on it to find a
// button by position. A tab left out would have no button and could not be requested by name
// either.
QList<ShortcutsView::Tab> ShortcutsView::allTabs()
{
    return {Tab::palette, Tab::bench, Tab::contrast, Tab::library, Tab::everywhere};
}

// The words a request in Preferences has to match, so they are not translated. Changing one breaks
// the callers that ask for that tab.
QString ShortcutsView::rawValue(Tab tab)
{
    switch (tab) {
    case Tab::palette: return QStringLiteral("palette");
    case Tab::bench: return QStringLiteral("bench");
    case Tab::contrast: return QStringLiteral("contrast");
    case Tab::library: return QStringLiteral("library");
    case Tab::everywhere: return QStringLiteral("everywhere");
    }
    return {};
}

std::optional<ShortcutsView::Tab> ShortcutsView::tab(const QString& raw)
{
    // Compares with rawValue(), so both directions share one set of words. The match is
    // case-sensitive: "bench" finds a tab, "Bench" gives nullopt.
    for (Tab t : allTabs())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

QString ShortcutsView::title(Tab tab)
{
    switch (tab) {
    case Tab::palette: return ::tr("PALETTE");
    case Tab::bench: return ::tr("BENCH");
    case Tab::contrast: return ::tr("CONTRAST");
    case Tab::library: return ::tr("LIBRARY");
    case Tab::everywhere: return ::tr("EVERYWHERE");
    }
    return {};
}

// The groups are built anew at each call, so they carry the translation and the hot key in force
// at that moment.
QList<ShortcutsView::Group> ShortcutsView::left(Tab tab)
{
    switch (tab) {
    case Tab::palette: return {thisWindow()};
    case Tab::bench: return {theBench()};
    case Tab::contrast: return {theContrast()};
    case Tab::library: return {theLibrary()};
    case Tab::everywhere: return {anywhere(), loupe()};
    }
    return {};
}

QList<ShortcutsView::Group> ShortcutsView::right(Tab tab)
{
    switch (tab) {
    case Tab::palette: return {coloursAndPalettes()};
    case Tab::everywhere: return {anyWindow()};
    // An empty list is a normal answer: bench, contrast and library use the left column only.
    default: return {};
    }
}

// Reads the setting at the time of the call. The result goes into a row as plain text, so a later
// change shows only once the columns are built again; the constructor connects the two hot-key
// signals for that.
QString ShortcutsView::hotKey()
{
    const auto& p = Preferences::shared();
    if (!p.hotKeyEnabled())
        return QStringLiteral("not set");
    switch (p.hotKeyCombo()) {
    case HotKeyCombo::optionCommandP: return QStringLiteral("⌥⌘P");
    case HotKeyCombo::controlOptionCommandP: return QStringLiteral("⌃⌥⌘P");
    case HotKeyCombo::optionCommandK: return QStringLiteral("⌥⌘K");
    case HotKeyCombo::controlOptionCommandC: return QStringLiteral("⌃⌥⌘C");
    }
    return {};
}

// The order of the rows is the order on screen. Key symbols stay outside translation, while key
// names written as words, such as Home and End here, go through it.
ShortcutsView::Group ShortcutsView::thisWindow()
{
    return {::tr("This window"),
            {{QStringLiteral("⌘S"), ::tr("Save the palette")},
             {QStringLiteral("⌘⇧S"), ::tr("Save it as a file, choosing the format")},
             {QStringLiteral("⌫"), ::tr("Remove the selected swatch from the palette")},
             {QStringLiteral("⌘C"), ::tr("Copy the hovered or selected swatch in the window’s format")},
             {QStringLiteral("↑ ↓"), ::tr("Open the swatch above or below, closing this one; in the tiles ← → as well")},
             {QStringLiteral("⏎"), ::tr("Name the open swatch, when no control has the keyboard; ⏎ again keeps the "
                                        "name. On a control, press it")},
             {::tr("Home  End"), ::tr("Open the first or the last swatch")},
             {QStringLiteral("⇥"),
              ::tr("Through the open card’s controls: its actions, the space, the picker switch, the system panel, "
                   "the hex, each slider and its figure, the picker and its hue strip or ring; arrows move whichever "
                   "has the keyboard, held or pressed, ⇧ by ten, and do not walk the swatches while the sliders are "
                   "up")},
             {QStringLiteral("⎋"), ::tr("Leave a figure as it was; again, put the sliders away")},
             {QStringLiteral("⌃⌘↓"), ::tr("Collapse to the strip")},
             {QStringLiteral("⌃⌘↑"), ::tr("Expand the window again")},
             {QStringLiteral("⌃⌘←  ⌃⌘→"),
              ::tr("Hang on the left or right edge, or release; the compact strip runs the other way")},
             {QStringLiteral("⌘+  ⌘−"), ::tr("Zoom the enlarged picture in and out")},
             {QStringLiteral("⌘0"), ::tr("Fit the picture to the window")}}};
}

// The same key may stand in several groups with another meaning: B keeps a mix here, but adds a
// swatch to the Bench in coloursAndPalettes(). Groups are lists, not lookups, so this causes no
// clash.
ShortcutsView::Group ShortcutsView::theBench()
{
    return {::tr("The Bench"),
            {{QStringLiteral("← →"), ::tr("The next or the previous colour; Home and End the first and the last")},
             {QStringLiteral("M"), ::tr("Mix the hovered or active colour with the next")},
             {QStringLiteral("B"), ::tr("Keep the active mix as a colour")},
             {QStringLiteral("⌫"), ::tr("Take the active colour off, or close the active mix")},
             {QStringLiteral("S"), ::tr("The next colour space in the editor")},
             {QStringLiteral("C  T"), ::tr("Send the hovered or active colour to Contrast; tear it off into a window")},
             {QStringLiteral("⇥"), ::tr("Through the editor’s sliders and figures, and the space menu; the rest with "
                                        "the system’s keyboard navigation on")}}};
}

ShortcutsView::Group ShortcutsView::theContrast()
{
    return {::tr("The contrast window"),
            {{QStringLiteral("⌘=  ⌘−"), ::tr("The specimen larger or smaller")},
             {QStringLiteral("⌃⌘S"), ::tr("Swap the text and the ground; the Ladder turns over with them")},
             {QStringLiteral("⌘1  ⌘2  ⌘3"), ::tr("Pair, Matrix, Ladder: one pair with its type; every pair of the "
                                                  "first ten; every colour against one, as a list")},
             {QStringLiteral("⇥"), ::tr("Through the window’s controls with the system’s keyboard navigation on; the "
                                        "specimen, the size figure and the lightness sliders regardless, Space or ⏎ "
                                        "to type")},
             {QStringLiteral("⌘K"), ::tr("Clear it")}}};
}

// The row for finding in the Library appears in anyWindow() too, with the same text; a change to
// one needs the other changed as well.
ShortcutsView::Group ShortcutsView::theLibrary()
{
    return {::tr("The Library"),
            {{QStringLiteral("↑ ↓"), ::tr("Open the row above or below; Home and End the first and the last; ↓ in the "
                                          "search moves into the list")},
             {QStringLiteral("← →"), ::tr("In Tiles, the tile to the left or right; ↑ ↓ then move by a row of tiles")},
             {QStringLiteral("⏎  ⇧⏎"), ::tr("Load the open row; open it in a new window")},
             {QStringLiteral("⌘D  ⌘⌫  ⌘R"),
              ::tr("Duplicate the open row, move it to the Trash, reveal it in the file manager")},
             {QStringLiteral("⌘F"), ::tr("Find in the Library, from anywhere")}}};
}

// The one group whose key text depends on a setting, which is why only the tab that holds it is
// rebuilt when the hot key changes.
ShortcutsView::Group ShortcutsView::anywhere()
{
    return {::tr("Anywhere on the desktop"), {{hotKey(), ::tr("Quick pick a colour to the clipboard")}}};
}

ShortcutsView::Group ShortcutsView::loupe()
{
    return {::tr("While the loupe is up"),
            {{QStringLiteral("⌘"), ::tr("Hold to set the first seed")},
             {QStringLiteral("⌥"), ::tr("Hold to set the last seed")},
             {QStringLiteral("⇧"), ::tr("Hold to add it to the palette")},
             {QStringLiteral("Esc"), ::tr("Cancel without picking")}}};
}

// The quick pick row here has a fixed key text. It does not follow the hot key chosen in
// Preferences, as the row in anywhere() does.
ShortcutsView::Group ShortcutsView::coloursAndPalettes()
{
    return {::tr("Colours and palettes"),
            {{QStringLiteral("⌘⇧1"), ::tr("Pick the first seed")},
             {QStringLiteral("⌘⇧2"), ::tr("Pick the last seed")},
             {QStringLiteral("⌥⌘P"), ::tr("Quick pick to the clipboard, from within Tavelo")},
             {QStringLiteral("⌘⇧B"), ::tr("Palette mode")},
             {QStringLiteral("⌘⇧N"), ::tr("New palette")},
             {QStringLiteral("⌥⌘N"), ::tr("New colour, its card open and the hex ready to type")},
             {QStringLiteral("⌘⇧A"), ::tr("Add every colour of a harmony to the palette")},
             {QStringLiteral("B"), ::tr("Add a hovered or selected swatch to the Bench, or stage a copy of a "
                                        "harmony’s band there; again removes it")},
             {QStringLiteral("T"), ::tr("Tear a hovered or selected swatch off into a window")},
             {QStringLiteral("A"),
              ::tr("Adjust a hovered or selected swatch: its card opens with the sliders up; again hides them")},
             {QStringLiteral("S  W"), ::tr("With the sliders up, the next colour space; the wheel or the spectrum")},
             {QStringLiteral("C"), ::tr("Send a hovered or selected swatch to Contrast, or the Bench’s active colour; "
                                        "again removes it")},
             {QStringLiteral("⌥⇧⌘C"), ::tr("Send every colour of the palette to Contrast")},
             {QStringLiteral("⎋  Space"),
              ::tr("Close the open swatch and keep its place: ↑ ↓ carry on from it, Space opens it again")}}};
}

QString ShortcutsView::helpSearch()
{
    // The place Tavelo Help opens, as the Help menu finds it.
    const QUrl help = DesktopOpener::helpAddress();
    const QString guide = help.isLocalFile() ? help.toLocalFile() : help.toString();
    return ::tr("The desktop’s own Help search, where it offers one: type a command’s name and it is pointed to "
                "in its menu. Tavelo Help, the guide on %1, is on the Help menu")
        .arg(guide);
}

ShortcutsView::Group ShortcutsView::anyWindow()
{
    return {::tr("Any window"),
            {{QStringLiteral("⌘N"), ::tr("New window")},
             {QStringLiteral("⌘Z"), ::tr("Undo a change to the palette")},
             {QStringLiteral("⌘⇧Z"), ::tr("Redo it")},
             {QStringLiteral("⌃⌘V"),
              ::tr("See the front window as the next kind of colour vision sees it, round to typical")},
             {QStringLiteral("⌘,"), ::tr("Settings")},
             {QStringLiteral("⌘?"), helpSearch()},
             {QStringLiteral("⌘/"), ::tr("This list")},
             {QStringLiteral("⌘⇧L"), ::tr("The Library")},
             {QStringLiteral("⌘F"), ::tr("Find in the Library, from anywhere")},
             {QStringLiteral("⌘B"), ::tr("The Bench")},
             {QStringLiteral("⌘⇧C"), ::tr("The contrast window")},
             {QStringLiteral("⌘K"), ::tr("Clear the window in front, the item named for it: the palette, a "
                                         "harmony’s seeds, the Bench or Contrast")},
             {QStringLiteral("⌥⌘C"), ::tr("Show System Colours, the desktop’s own colour panel")}}};
}

// Returns a reference to one function shared by the whole process, so assigning to it replaces the
// source of the height for each later cap() until it is put back. It must not be left empty, since
// calling an empty std::function throws.
std::function<std::optional<int>()>& ShortcutsView::screenHeight()
{
    static std::function<std::optional<int>()> height = []() -> std::optional<int> {
        // Asked again at each call, so a changed screen counts at the next measuring. The
        // available geometry leaves out the room that the desktop's panels take.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry().height();
        return std::nullopt;
    };
    return height;
}

// The tallest the scroll area may be. An available height of 1040 gives 850: columns of 600 then
// show whole, and columns of 900 are cut to 850 and scroll. With no screen to ask, the limit is
// 510.
int ShortcutsView::cap()
{
    if (const auto height = screenHeight()())
        return *height - 190;
    return 510;
}

ShortcutsView::ShortcutsView(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(contentWidth);
    // A click on the bare view gives it the keyboard, while the Tab key passes it by and goes to
    // the controls.
    setFocusPolicy(Qt::ClickFocus);
    // The scroll bar, when there is one, stands in the right margin: the
    // columns keep their width and no text runs under it. The rows above keep
    // the whole margin.
    const int bar = ThinScrollBar(nullptr).sizeHint().width();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(34, 0, 34 - bar, 22);
    column->setSpacing(0);

    // The header reaches the top edge so the whole band drags the window.
    auto* header = new WindowDragHandle(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(-int(CloseDot::hitMargin), 22 - int(CloseDot::hitMargin), bar, 12);
    m_close = new CloseDot(header);
    ViewEnvironment::labelled(m_close, ::tr("Close"));
    headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    auto* seal = new SealMark(12, header);
    seal->setFixedSize(seal->sizeHint());
    headerRow->addWidget(seal, 0, Qt::AlignVCenter);
    column->addWidget(header);

    auto* titleRow = new QHBoxLayout;
    // Gives back on the right what the outer margin lost to the bar, so that this row ends 34
    // pixels from the edge.
    titleRow->setContentsMargins(0, 0, bar, 14);
    titleRow->setSpacing(14);
    auto* title = new TextLine(::tr("KEYBOARD"), Typeface::mono(9.5, QFont::Normal),
                               [](const Palette& p) { return p.inkTertiary; }, this);
    title->setTracking(2);
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    auto* strip = new InkGround(7, 0.055, this); // the tab strip: ink at 5.5 % behind the buttons
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(2, 2, 2, 2);
    tabs->setSpacing(2);
    for (Tab t : allTabs()) {
        auto* button = new ShortcutsTabButton(t, this, strip);
        connect(button, &QAbstractButton::clicked, this, [this, t] { setTab(t); });
        tabs->addWidget(button);
        // Appended in the order of allTabs(), as tabButton() expects.
        m_tabs << button;
    }
    titleRow->addWidget(strip, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_scroll = new BareScrollArea(this);
    // The columns widget follows the width of the viewport; the stretch at the end of its row
    // takes any surplus when the bar is hidden.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBar(new ThinScrollBar(m_scroll));
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    auto& p = Preferences::shared();
    // A hidden view leaves the request pending, and showEvent() takes it when the view next
    // appears.
    connect(&p, &Preferences::shortcutsTabRequestedChanged, this, [this] {
        if (isVisible())
            takeRequest();
    });
    // The hot-key row follows the setting while the window is shown.
    for (auto signal : {&Preferences::hotKeyEnabledChanged, &Preferences::hotKeyComboChanged})
        connect(&p, signal, this, [this] {
            // On the other tabs nothing needs doing, because their rows do not show the hot key
            // and switching to this one builds it afresh.
            if (m_tab == Tab::everywhere)
                showColumns();
        });
    showColumns();
}

QAbstractButton* ShortcutsView::tabButton(Tab tab) const
{
    // value() gives a null pointer, not an assertion, when the position is outside the list.
    return m_tabs.value(int(allTabs().indexOf(tab)));
}

void ShortcutsView::setTab(Tab tab)
{
    // Without this, a click on the current tab would rebuild the same columns for nothing.
    if (tab == m_tab)
        return;
    // Set before the repaint and the rebuild, since the buttons read it through shownTab() and
    // showColumns() picks its groups by it.
    m_tab = tab;
    for (auto* button : m_tabs)
        button->update();
    showColumns();
}

// Moves to the tab asked for in Preferences, if there is one. Called on show, and on a new request
// while visible.
void ShortcutsView::takeRequest()
{
    auto& p = Preferences::shared();
    const auto& request = p.shortcutsTabRequested();
    if (!request)
        return;
    // Turned into a tab before the request is cleared, because the text may no longer be readable
    // through the reference afterwards.
    const auto requested = tab(*request);
    // A text that names no tab stays pending until a valid request replaces it.
    if (!requested)
        return;
    p.setShortcutsTabRequested(std::nullopt);
    setTab(*requested);
}

// Replaces both columns with new ones for m_tab. m_left, m_right and m_columns point into the new
// widget from here on, so nothing should hold on to them across a call.
void ShortcutsView::showColumns()
{
    auto* columns = new QWidget;
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(columnGap);
    m_left = columnView(left(m_tab), columns);
    m_right = columnView(right(m_tab), columns);
    row->addWidget(m_left, 0, Qt::AlignTop);
    row->addWidget(m_right, 0, Qt::AlignTop);
    row->addStretch(1);
    // Taken out first because setWidget() would delete the old widget on the spot. Taking it
    // passes ownership to this function, which hides it and leaves the deletion to the event loop.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(columns);
    // Has to follow setWidget(), which turns the background fill on; with it on, the ground
    // painted by paintEvent() would be covered.
    columns->setAutoFillBackground(false);
    m_columns = columns;
    fitHeight();
}

bool ShortcutsView::event(QEvent* event)
{
    // The descriptions have taken the new type size: measured again.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::measures) && m_columns)
        fitHeight();
    return QWidget::event(event);
}

void ShortcutsView::fitHeight()
{
    // The width the two columns and their gap take, 816. Wrapped descriptions grow taller as they
    // get narrower, so the height is asked for at this width instead of being read from a plain
    // size hint.
    const int width = 2 * columnWidth + columnGap;
    const QLayout* layout = m_columns->layout();
    const double measured = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : m_columns->sizeHint().height();
    // A measure of 1 or less counts as not ready yet, and the last good height stays in use.
    if (measured > 1)
        m_columnsHeight = measured;
    if (m_columnsHeight > 0)
        m_scroll->setFixedHeight(int(std::min<double>(cap(), m_columnsHeight)));
    // The view is as tall as its content; the window follows (ContentSizedWindow).
    QLayout* own = this->layout();
    // The scroll area's height has just changed; dropping the layout's cached sizes makes the
    // total below count the new one.
    own->invalidate();
    setFixedHeight(own->hasHeightForWidth() ? own->totalHeightForWidth(contentWidth) : own->totalSizeHint().height());
}

QList<QPair<QString, int>> ShortcutsView::shownGroups(bool leftColumn) const
{
    QList<QPair<QString, int>> out;
    const QWidget* column = leftColumn ? m_left : m_right;
    // The children include the column's layout, which is no widget and is skipped by the cast. The
    // rest are the group boxes in the order they were created, which is also their order on
    // screen.
    for (const QObject* child : column->children())
        if (const auto* w = qobject_cast<const QWidget*>(child))
            out.append({w->objectName(), w->property("rowCount").toInt()});
    return out;
}

void ShortcutsView::showEvent(QShowEvent* event)
{
    // Comes before the measuring below, so the first height is that of the requested tab.
    takeRequest();
    // Takes the focus only when no child of the view holds it already, so showing the view again
    // does not pull the keyboard away from a control.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
    fitHeight();
    // The window's menu bar may arrive later; its room is added then.
    if (QWidget* w = window(); w && w != this && !m_watchingWindow) {
        m_watchingWindow = true;
        w->installEventFilter(this);
    }
    // Measured once more when control returns to the event loop, after the events already under
    // way have been handled.
    QTimer::singleShot(0, this, &ShortcutsView::fitHeight);
}

bool ShortcutsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, &ShortcutsView::fitHeight);
    return QWidget::eventFilter(watched, event);
}

void ShortcutsView::paintEvent(QPaintEvent*)
{
    // The ground for everything above it: the viewport and the columns do not fill their own
    // background, so this shows through.
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}
