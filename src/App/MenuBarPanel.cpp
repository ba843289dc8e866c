/*
 * Builds the menu bar's panel, a column of rows, and runs what they do. A rebuild discards the
 * whole body and makes the rows anew from the preferences and the target workspace. Placing a row
 * stores its action under an id; the row reports hover and clicks by that id, and the panel looks
 * the action up. One hovered id, shared by the panel, decides which row and chevron are lit. Once
 * the first build is done, changes of settings or of the target's fold state rebuild the rows.
 */
#include "App/MenuBarPanel.h"

#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"
#include "Services/Pasteboard.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Controls/MenuAnchor.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Swatches/PaletteIcon.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/QuestionGate.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Shell/WindowRegistry.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Workspace/Empty/EmptyState.h"
#include "Workspace/AddToPaletteOptions.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace {

// The application comes forward with the target's window in front, where
// the desktop lets it (Wayland may refuse); what the row just did reports there.
void bringForward(AppState* state)
{
    // Null is an ordinary input: receiver() answers it for a new palette, and a target function
    // may have no workspace to give.
    if (!state)
        return;
    if (QWidget* window = TaveloApp::windowOf(*state))
        WindowRegistry::raise(window);
}

// The workspace a destination's colours went to: the chosen open palette,
// else (a new palette) none, whose window opens in front by itself.
AppState* receiver(const AddToPaletteChoice& choice)
{
    // Text that is not a UUID, such as the id "new", gives a null QUuid; that is how a new palette
    // is told from an open one.
    const QUuid id(choice.id);
    return id.isNull() ? nullptr : Workspaces::shared().existing(id);
}

// The destinations as menu items; the window that receives the colours comes
// forward once they are in.
void addDestinations(QMenu& menu, const std::vector<AddToPaletteChoice>& choices,
                     const std::function<void()>& before)
{
    for (const AddToPaletteChoice& choice : choices) {
        const QUuid id(choice.id);
        // The action keeps the id and looks the workspace up after the click, so no pointer to a
        // workspace is held while the menu is open.
        AddToPaletteRow::add(menu, choice, [before, id] {
            if (before)
                before();
            if (!id.isNull())
                bringForward(Workspaces::shared().existing(id));
        });
    }
}

// Hover and theme are read while painting, so a change of either needs a repaint of the widgets
// inside as well. update() only schedules it, and Qt merges repeated calls.
void redrawAll(QWidget* root)
{
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->update();
}

// One row: its content on the shared hover highlight; a click runs the row's action.
class PanelRow final : public QWidget {
public:
    PanelRow(MenuBarPanel* panel, QString id, int spacing, QWidget* parent)
        : QWidget(parent), m_panel(panel), m_id(std::move(id))
    {
        content = new QHBoxLayout(this);
        content->setContentsMargins(11, 6, 11, 6);
        content->setSpacing(spacing);
    }
    // Owned by the row as its layout; public so that the panel's functions can fill it.
    QHBoxLayout* content;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_panel->hovered() != m_id)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(shape, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.09));
    }
    // Moving onto a child, such as the chevron, sends the row no leave event, so the row stays lit
    // there.
    void enterEvent(QEnterEvent*) override { m_panel->enterRow(m_id); }
    void leaveEvent(QEvent*) override { m_panel->leaveRow(m_id); }
    // Accepting the left press makes Qt send the matching release to this row. Other buttons are
    // ignored and pass on to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->setAccepted(event->button() == Qt::LeftButton); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a release inside the row counts, so a press can be called off by dragging away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_panel->click(m_id);
    }

private:
    MenuBarPanel* m_panel;
    QString m_id;
};

// A system symbol in a 15 pt wide frame, in the theme's secondary ink.
class Glyph final : public QWidget {
public:
    // addRow() counts this width of 15 when it works out the room for title and keys; change both
    // together.
    Glyph(QString symbol, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol)) { setFixedSize(15, 15); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolCache::paint(painter, m_symbol, GlyphButton::symbolBox(QRectF(rect()).center(), 11),
                           ViewEnvironment::palette(this).inkSecondary);
    }

private:
    QString m_symbol;
};

// Key caps in the panel's theme.
class ThemedCaps final : public KeyCaps {
public:
    ThemedCaps(const QString& text, QWidget* parent) : KeyCaps(text, 10.5, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Set at each paint, so a change of theme needs a redraw and no new row.
        setThemePalette(ViewEnvironment::palette(this));
        KeyCaps::paintEvent(event);
    }
};

// A picture centred in a 22 by 22 box. Mouse events pass through it to the row behind.
QLabel* picture(const QPixmap& pixmap, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(22, 22);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The more button: a chevron on a faint square that brightens with its row.
// It takes its own click, so the row's action does not run as well.
class ChevronSquare final : public QAbstractButton {
public:
    ChevronSquare(MenuBarPanel* panel, QString rowID, std::function<std::unique_ptr<QMenu>()> menu, QWidget* parent)
        : QAbstractButton(parent), m_panel(panel), m_rowID(std::move(rowID)), m_menu(std::move(menu))
    {
        setFixedSize(27, 27);
        // A click on the chevron leaves the keyboard focus where it is.
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractButton::clicked, this, [this] {
            // Made at the click, so the entries match the state of that moment. exec() returns
            // once the menu has closed, and the pointer then deletes it.
            const std::unique_ptr<QMenu> shown = m_menu();
            shown->exec(MenuAnchor::below(this));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool lit = m_panel->hovered() == m_rowID;
        const Palette& p = ViewEnvironment::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(square, ViewEnvironment::faded(p.ink, lit ? 0.12 : 0.07));
        SymbolCache::paint(painter, QStringLiteral("chevron.right"),
                           GlyphButton::symbolBox(QRectF(rect()).center(), 10),
                           lit ? p.ink : ViewEnvironment::faded(p.ink, 0.6));
    }

private:
    MenuBarPanel* m_panel;
    QString m_rowID;
    std::function<std::unique_ptr<QMenu>()> m_menu;
};

class Bar final : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline); }
};

// Makes a text line that lets the mouse through to its row. The colour is a function of the
// palette, so it is not fixed when the line is made.
TextLine* line(const QString& text, const QFont& font, TextLine::Colour colour, QWidget* parent)
{
    auto* shown = new TextLine(text, font, std::move(colour), parent);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

QColor ink(const Palette& p)
{
    return p.ink;
}

} // namespace

MenuBarPanel::MenuBarPanel(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(panelWidth);
    setAttribute(Qt::WA_Hover);
    PointerHover::follow(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 7, 0, 7);
    m_layout->setSpacing(0);
    auto& prefs = Preferences::shared();
    // Built first when shown; from then on it follows the settings, and a
    // new type size with the other windows.
    const auto follow = [this] {
        if (m_built)
            rebuild();
    };
    // The braced list compiles because these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&Preferences::recentsChanged, &Preferences::hotKeyEnabledChanged,
                        &Preferences::hotKeyComboChanged})
        connect(&prefs, signal, this, follow);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::fonts, follow);
    ColourCodeFollowing::onChange(this, follow);
    // A new appearance changes colours and no text or size, so a redraw is enough and the rows
    // stay. It needs no check for a first build, since without rows there is little to redraw.
    for (auto signal : {&Preferences::appearanceChanged, &Preferences::systemAppearanceFollowed})
        connect(&prefs, signal, this, [this] { redrawAll(this); });
}

// No value, as opposed to an empty text, makes addRow() leave the key caps out.
std::optional<QString> MenuBarPanel::pickKeyText()
{
    if (!Preferences::shared().hotKeyEnabled())
        return std::nullopt;
    return EmptyState::hotKeyText();
}

// The margin lets an alpha that rounding left a hair under 1 pass as opaque: 0.9995 gives the
// plain code, 0.5 the one with alpha, to which the "#" is added here.
QString MenuBarPanel::codeText(const TvColor& color)
{
    return color.a >= 0.999 ? color.hex() : QStringLiteral("#") + color.hexWithAlpha();
}

// The id joins the hex code and the full alpha, so two colours that differ only in alpha get
// separate rows.
QString MenuBarPanel::recentID(const TvColor& color)
{
    // The shortest text that reads back as the same alpha, with ".0" on whole numbers.
    char buffer[32];
    // Writes no closing zero, hence the length taken from the end pointer below. The 32 characters
    // are more than the shortest form of a double needs.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, color.a).ptr;
    QString alpha = QString::fromLatin1(buffer, int(end - buffer));
    // Alpha 1 is written "1" and becomes "1.0", while 0.5 stays "0.5". The letters catch forms
    // that must not get the suffix: "1e-05", "nan" and "inf".
    if (!alpha.contains(u'.') && !alpha.contains(u'e') && !alpha.contains(u'n') && !alpha.contains(u'i'))
        alpha += QStringLiteral(".0");
    return QStringLiteral("recent-") + color.hex() + u'-' + alpha;
}

// The title breaks off on purpose: addAllRow() puts "new or an open palette" on the line below it,
// so 3 colours read "Add all 3 colours to a" and then the rest. The spaces around the number
// belong to the translated pieces.
QString MenuBarPanel::addAllTitle(int count)
{
    return count == 1 ? tr("Add the colour to a") : tr("Add all ") + QString::number(count) + tr(" colours to a");
}

QString MenuBarPanel::addAllHelp(int count)
{
    return count == 1 ? tr("Add the recent colour to a palette")
                      : tr("Add all ") + QString::number(count) + tr(" recent colours to a palette");
}

// The target function, when set, decides and may answer null, so callers test the result; the
// front workspace is a reference and stands in when no function is set.
AppState* MenuBarPanel::targetState() const
{
    if (target)
        return target();
    return &TaveloApp::frontWorkspace();
}

// The closePanel function goes first when there is one. Otherwise the window around the panel is
// hidden; a panel that is its own window is left as it is.
void MenuBarPanel::hidePanel() const
{
    if (closePanel)
        closePanel();
    else if (QWidget* w = window(); w && w != this)
        w->hide();
}

void MenuBarPanel::enterRow(const QString& id)
{
    // An empty hovered value equals no id, so the first row entered always gets past this test;
    // entering the lit row again costs no repaint.
    if (m_hovered == id)
        return;
    m_hovered = id;
    redrawAll(this);
}

void MenuBarPanel::leaveRow(const QString& id)
{
    // Only the row still lit goes dark: moving to the next row keeps that one lit.
    if (m_hovered != id)
        return;
    m_hovered.reset();
    redrawAll(this);
}

// Looks among the current body's direct children, so it answers null before the first build, and
// also for "heading" and "rule", which are listed as ids but name no widget.
QWidget* MenuBarPanel::row(const QString& id) const
{
    if (!m_body)
        return nullptr;
    for (QWidget* child : m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == id)
            return child;
    }
    return nullptr;
}

void MenuBarPanel::click(const QString& id)
{
    // A question holds the program: a row acts once it is answered, not under it.
    if (QuestionGate::isUp())
        return;
    // The first entry with this id wins, and an id without an action does nothing.
    for (const auto& [rowID, action] : m_actions) {
        if (rowID == id) {
            const auto run = action; // the action may rebuild the rows
            run();
            return;
        }
    }
}

// Keeps one connection, to the fold signal of the workspace the panel now speaks for, so that the
// fold row's title stays right.
void MenuBarPanel::observeTarget(AppState* state)
{
    // A connection turns invalid when its workspace is destroyed. Testing it as well means that a
    // new workspace at the old address is still connected.
    if (state == m_observed && m_collapsedConnection)
        return;
    // Does nothing when there is no connection yet.
    disconnect(m_collapsedConnection);
    m_observed = state;
    if (state)
        m_collapsedConnection = connect(state, &AppState::isCollapsedChanged, this, [this] {
            if (m_built)
                rebuild();
        });
}

// Enters a finished row in the panel: its object name for row(), its place in the ids, and its
// action for click(). The id must be the one the PanelRow was made with, or its clicks find no
// action. The inset layout does not become the row's parent, which stays the body.
void MenuBarPanel::place(QWidget* row, const QString& id, std::function<void()> action)
{
    row->setObjectName(id);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(rowInset, 0, rowInset, 0);
    inset->addWidget(row);
    m_rows->addLayout(inset);
    m_ids.append(id);
    m_actions.emplace_back(id, std::move(action));
}

// Adds a row of glyph, title and keys; an empty symbol or missing keys leave that part out.
void MenuBarPanel::addRow(const QString& id, const QString& title, const QString& symbol,
                          const std::optional<QString>& keys, std::function<void()> action)
{
    auto* row = new PanelRow(this, id, 9, m_body);
    if (!symbol.isEmpty())
        row->content->addWidget(new Glyph(symbol, row));
    // The title gives way (cut in the middle, keeping the start and the end
    // that tell the rows apart) before the panel would grow past its width.
    auto* text = line(title, Typeface::sans(12, QFont::Normal), ink, row);
    text->setElides(true);
    text->setElideMode(Qt::ElideMiddle);
    if (!keys) {
        row->content->addWidget(text, 1);
        place(row, id, std::move(action));
        return;
    }
    auto* caps = new ThemedCaps(*keys, row);
    caps->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QMargins margins = row->content->contentsMargins();
    // The row's margins take 11 on either side, and a glyph takes 15 plus the spacing of 9. At a
    // panel width of 258 that leaves 212 with a glyph and 236 without, less the inset on both
    // sides.
    const double room = panelWidth - 2 * rowInset - margins.left() - margins.right() -
                        (symbol.isEmpty() ? 0 : 15 + row->content->spacing());
    // Uses the title's uncut width: two spacings of 9 and the gap of 8 come to 26, so a title of
    // 110 and keys of 60 need 196.
    const double besideTitle = text->naturalWidth() + 2 * row->content->spacing() + 8 + caps->sizeHint().width();
    if (besideTitle <= room) {
        row->content->addWidget(text, 1);
        row->content->addSpacing(8);
        row->content->addWidget(caps);
    } else {
        // The Linux key names ("Meta+Ctrl+Down") take far more room than the
        // glyphs they stand for: where title and keys do not both fit on the
        // line, the keys go under the title, so both are read whole.
        auto* lines = new QVBoxLayout;
        lines->setSpacing(3);
        lines->addWidget(text);
        lines->addWidget(caps, 0, Qt::AlignLeft);
        row->content->addLayout(lines, 1);
    }
    place(row, id, std::move(action));
}

// Builds the menu behind a recent colour's chevron. The entries hold the colour by value and the
// panel by a guarded pointer, since they run after this function has returned.
std::unique_ptr<QMenu> MenuBarPanel::moreMenu(const TvColor& color)
{
    auto menu = std::make_unique<QMenu>();
    QPointer<MenuBarPanel> self(this);
    const auto closeAfter = [self] {
        if (self)
            self->hidePanel();
    };
    // Decides which entries the menu offers. Copying and seeding ask for the target again when
    // chosen, as it may have changed by then.
    AppState* state = targetState();
    menu->addAction(tr("Copy ") + ColorFormats::title(Preferences::shared().format()), [self, color, closeAfter] {
        if (AppState* s = self ? self->targetState() : nullptr)
            s->copy(color);
        closeAfter();
    });
    // Goes straight to the pasteboard and needs no workspace, so it also works without a target.
    menu->addAction(tr("Copy HEX Value"), [color, closeAfter] {
        Pasteboard::copyColor(color, codeText(color));
        closeAfter();
    });
    if (state)
        CopyAsMenu::addSubmenu(*menu, tr("Copy As"), color, *state, closeAfter);
    menu->addSeparator();
    // Without a target there is no palette to offer; the two separators then meet, and QMenu
    // collapses them into one.
    if (state) {
        const auto choices = AddToPaletteOptions::choices(color, state, AddToPaletteOptions::defaultOpenWindow());
        if (choices.size() == 1) {
            // Copied because the list of choices ends with this function, before the menu is
            // shown.
            const AddToPaletteChoice only = choices.front();
            menu->addAction(tr("Add to Palette"), [only, closeAfter] {
                if (only.action)
                    only.action();
                closeAfter();
                bringForward(receiver(only));
            });
        } else {
            addDestinations(*menu->addMenu(tr("Add to Palette")), choices, closeAfter);
        }
    }
    menu->addSeparator();
    for (const auto& [title, role] : {std::pair{tr("Use as First Seed"), AppState::SeedRole::first},
                                      std::pair{tr("Use as Last Seed"), AppState::SeedRole::last}}) {
        menu->addAction(title, [self, color, role = role] {
            if (!self)
                return;
            self->hidePanel();
            // Hiding the panel may run the closePanel function from outside, so the guarded
            // pointer is tested again before it is used.
            AppState* s = self ? self->targetState() : nullptr;
            // A workspace with no window open shows the seed it takes.
            if (s)
                s->showOwnWindow();
            bringForward(s);
            if (s)
                s->setSeed(role, color);
        });
    }
    return menu;
}

void MenuBarPanel::addRecent(const TvColor& color)
{
    // The row and its chevron share this id, so the chevron brightens wherever the pointer is on
    // the row.
    const QString id = recentID(color);
    auto* row = new PanelRow(this, id, 10, m_body);
    row->content->addWidget(picture(MenuBarIcon::swatch(color, 22), row));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(line(codeText(color), Typeface::mono(11, QFont::Normal), ink, row));
    auto* name = line(ColorNames::shared().name(color), Typeface::mincho(10, QFont::Normal),
                      [](const Palette& p) { return p.inkSecondary; }, row);
    name->setElides(true);
    lines->addWidget(name);
    row->content->addLayout(lines, 1);
    row->content->addItem(new QSpacerItem(6, 0, QSizePolicy::Expanding));
    // A plain this is enough here: the button sits inside the panel and cannot outlive it.
    auto* more = new ChevronSquare(this, id, [this, color] { return moreMenu(color); }, row);
    ViewEnvironment::labelled(more, tr("More for this colour"));
    row->content->addWidget(more);
    QPointer<MenuBarPanel> self(this);
    // A click copies as the menu's first item does.
    place(row, id, [self, color] {
        if (!self)
            return;
        if (AppState* s = self->targetState())
            s->copy(color);
        self->hidePanel();
    });
}

std::vector<TvColor> MenuBarPanel::oldestFirst() const
{
    // Oldest first, so the palette lists them in the order they were picked.
    const QList<TvColor>& recents = Preferences::shared().recents();
    // Recents listed as c, b, a come back as a, b, c. They are copies, which a later change of the
    // setting leaves alone.
    return {recents.rbegin(), recents.rend()};
}

std::unique_ptr<QMenu> MenuBarPanel::addAllMenu()
{
    auto menu = std::make_unique<QMenu>();
    QPointer<MenuBarPanel> self(this);
    // Read when the menu opens and carried by value, so the chosen palette gets the colours that
    // were listed then.
    const std::vector<TvColor> colours = oldestFirst();
    const auto add = [colours](AppState& s) { s.addAllToPalette(colours, {}); };
    addDestinations(*menu, AddToPaletteOptions::choices(targetState(), AddToPaletteOptions::defaultOpenWindow(), add),
                    [self] {
                        if (self)
                            self->hidePanel();
                    });
    return menu;
}

// Adds the row that puts all the recents into a palette at once. Its picture, its count and its
// click use the same copied list, which the next rebuild replaces when the recents change.
void MenuBarPanel::addAllRow()
{
    const std::vector<TvColor> colours = oldestFirst();
    const int count = int(colours.size());
    const QString id = QStringLiteral("add-all");
    auto* row = new PanelRow(this, id, 10, m_body);
    row->content->addWidget(picture(PaletteIcon::strip(QList<TvColor>(colours.begin(), colours.end())), row));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    for (const QString& text : {addAllTitle(count), tr("new or an open palette")}) {
        // Cut with "…" before the panel would grow past its width.
        auto* shown = line(text, Typeface::sans(12, QFont::Normal), ink, row);
        shown->setElides(true);
        lines->addWidget(shown);
    }
    row->content->addLayout(lines, 1);
    row->content->addItem(new QSpacerItem(6, 0, QSizePolicy::Expanding));
    auto* more = new ChevronSquare(this, id, [this] { return addAllMenu(); }, row);
    ViewEnvironment::labelled(more, tr("Choose the palette: a new one, or one that is open"));
    row->content->addWidget(more);
    ViewEnvironment::labelled(row, addAllHelp(count));
    QPointer<MenuBarPanel> self(this);
    place(row, id, [self, colours] {
        if (!self)
            return;
        self->hidePanel();
        AppState* home = self->targetState();
        bringForward(home);
        const auto add = [colours](AppState& s) { s.addAllToPalette(colours, {}); };
        for (const AddToPaletteChoice& choice :
             AddToPaletteOptions::choices(home, AddToPaletteOptions::defaultOpenWindow(), add)) {
            // A click on the row does what the menu's "new" entry does, so the two cannot drift
            // apart. The other choices are passed over, and without a "new" entry no colours are
            // added. The action is tested because calling an empty function throws.
            if (choice.id == u"new" && choice.action) {
                choice.action();
                return;
            }
        }
    });
}

void MenuBarPanel::rebuild()
{
    // From here on the handlers for settings and fold changes rebuild too; before the first build
    // they return at once.
    m_built = true;
    // The ids are reused by the new rows, so a hover left over from the old ones could light a row
    // the pointer is not on.
    m_hovered.reset();
    m_ids.clear();
    m_actions.clear();
    if (m_body) {
        // A row's own click may have asked for this: it goes once that returns.
        m_body->hide();
        // Taken out at once, so the old body claims no room beside the new one while it waits to
        // be deleted.
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    }
    // The body and its layout come before the rows: addRow() makes its widgets in the one, and
    // place() puts them in the other.
    m_body = new QWidget(this);
    m_rows = new QVBoxLayout(m_body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_layout->addWidget(m_body);

    const Preferences& prefs = Preferences::shared();
    QPointer<MenuBarPanel> self(this);
    addRow(QStringLiteral("pick"), tr("Quick Pick to Clipboard…"), QStringLiteral("eyedropper"), pickKeyText(),
           [self] {
               if (!self)
                   return;
               // Looked up before the panel hides and held by a guarded pointer, since the
               // workspace may be gone when the queued call runs.
               QPointer<AppState> state = self->targetState();
               self->hidePanel();
               // Started on the next turn, once the panel is off the screen.
               QMetaObject::invokeMethod(
                   self.data(),
                   [state] {
                       if (state)
                           state->quickPick();
                   },
                   Qt::QueuedConnection);
           });
    AppState* state = targetState();
    // Repeated at each rebuild, because the target may be another workspace than last time.
    observeTarget(state);
    // Title, chevron and keys all follow this one value. Without a target it is false, and the row
    // offers to collapse.
    const bool folded = state && state->isCollapsed();
    addRow(QStringLiteral("fold"), folded ? tr("Expand Window") : tr("Collapse to Strip"),
           folded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
           folded ? QStringLiteral("⌃⌘↑") : QStringLiteral("⌃⌘↓"), [self] {
               if (!self)
                   return;
               self->hidePanel();
               // Asked for again at the click: the workspace this row was built for may no longer
               // be the target.
               AppState* s = self->targetState();
               // A workspace with no window open folds in view, not unseen.
               if (s)
                   s->showOwnWindow();
               bringForward(s);
               if (s)
                   s->toggleCollapsed();
           });

    // With no recents the heading, the colours, the row that adds them all and the one that clears
    // them are left out together.
    if (!prefs.recents().isEmpty()) {
        auto* heading = line(tr("RECENT"), Typeface::mono(9, QFont::Normal),
                             [](const Palette& p) { return p.inkTertiary; }, m_body);
        heading->setTracking(1.6);
        auto* headingRow = new QHBoxLayout;
        headingRow->setContentsMargins(18, 11, 18, 3);
        headingRow->addWidget(heading);
        headingRow->addStretch(1);
        m_rows->addLayout(headingRow);
        // Listed to keep the order of the ids complete; it has no action, and the same goes for
        // "rule" below.
        m_ids.append(QStringLiteral("heading"));
        for (const TvColor& color : prefs.recents())
            addRecent(color);
        addAllRow();
        addRow(QStringLiteral("clear"), tr("Clear Recents"), {}, std::nullopt, [self] {
            if (!self)
                return;
            self->hidePanel();
            // The change of recents can rebuild the rows while this action is still running. That
            // works because click() runs a copy of the action and the old body is deleted later.
            Preferences::shared().setRecents({});
        });
    }

    auto* rule = new QHBoxLayout;
    rule->setContentsMargins(11, 6, 11, 6);
    rule->addWidget(new Bar(m_body));
    m_rows->addLayout(rule);
    m_ids.append(QStringLiteral("rule"));
    addRow(QStringLiteral("open"), tr("Open Tavelo"), {}, std::nullopt, [self] {
        if (!self)
            return;
        self->hidePanel();
        // Without an application object or a window the click just hides the panel.
        if (TaveloApp* app = TaveloApp::instance()) {
            if (QWidget* window = app->openWindow(TaveloApp::mainScene))
                WindowRegistry::raise(window);
        }
    });
    // Quitting leaves the panel as it is: it stays open while a question
    // about unsaved work is asked, and a cancelled quit finds it unchanged.
    addRow(QStringLiteral("quit"), tr("Quit Tavelo"), {}, QStringLiteral("⌘Q"), [self] {
        TaveloApp* app = TaveloApp::instance();
        if (!app)
            return;
        if (self && self->holdOpen)
            self->holdOpen(true);
        // True means the quit goes ahead, and the panel stays held. False means it was cancelled:
        // the hold is released, and the panel is asked to open again. The panel pointer is tested
        // afresh, as the panel may have gone in the meantime.
        if (app->quit())
            return;
        if (self && self->holdOpen)
            self->holdOpen(false);
        if (self && self->reopenPanel)
            self->reopenPanel();
    });
    // 258 wide at every type size.
    setFixedWidth(panelWidth);
    // The body takes its size first, then the panel around it. The panel's width is fixed, so its
    // own step changes the height alone.
    m_body->adjustSize();
    adjustSize();
}

void MenuBarPanel::paintEvent(QPaintEvent*)
{
    const Palette& p = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.fillRect(rect(), p.ground);
    // A window of its own has no frame from the desktop: a hairline shows its edge.
    if (window() != this && window()->windowType() == Qt::Popup) {
        painter.setPen(p.hairline);
        // A line one pixel wide is centred on its path. Half a pixel inwards, a 258 wide panel
        // gets its sides at 0.5 and 257.5, which fill the first and last columns; on the bare
        // rectangle the right and bottom edges would fall partly outside.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
