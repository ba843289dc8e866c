/*
 * Shows the workspace's palette name under a caption and opens the palette menu from it. Signals
 * from the workspace, the window registry and the preferences lead either to refresh(), which
 * rewrites caption and name, or to preload(), which warms the palette cache. Preloading is tied to
 * visibility: showEvent() waits for a first paint before it starts, and hideEvent() cancels it and
 * forgets the listing. Actions that belong to other components are reached through the hooks in
 * WindowParts and Preferences, which may be unset and are tested before use.
 */
#include "Views/Workspace/Frame/PaletteField.h"

#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"
#include "Settings/Preferences.h"
#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/LabelledField.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/FirstFrame.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The chevron after the name.
class Chevron final : public QWidget {
public:
    explicit Chevron(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Presses on the chevron fall through to the button beneath, whose event filter opens the
        // menu.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only the size of this box is used, so its centre does not matter. It is rounded up so
        // that the symbol is not cut off at a fractional edge.
        const QRectF box = GlyphButton::symbolBox({}, 6.5);
        setFixedSize(int(std::ceil(box.width())), int(std::ceil(box.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           GlyphButton::symbolBox(QRectF(rect()).center(), 6.5),
                           ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.5));
    }
};

QIcon symbolIcon(const QString& name, const QWidget* view)
{
    // The ink and pixel ratio are baked into the pixmap. buildMenu() makes these icons anew each
    // time, so they match the view's palette and screen at that moment.
    const QColor ink = ViewEnvironment::palette(view).ink;
    const qreal dpr = view->devicePixelRatioF();
    return QIcon(SymbolCache::pixmap(name, QSizeF(16, 16), ink, dpr));
}

} // namespace

PaletteField::PaletteField(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_button = new QWidget;
    m_button->setAttribute(Qt::WA_TranslucentBackground);
    m_button->setCursor(Qt::ArrowCursor);
    // The button is a plain QWidget without a click signal; its presses are caught in
    // eventFilter().
    m_button->installEventFilter(this);
    m_name = new TextLine(
        QString(), Typeface::sans(12.5, QFont::Normal), [](const Palette& p) { return p.ink; }, m_button);
    m_name->setElides(true);
    // Like the chevron, the name lets the mouse through, so that the whole button acts as one
    // target.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(m_button);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    row->addWidget(new Chevron(m_button), 0, Qt::AlignVCenter);
    m_button->setMaximumWidth(labelMaxWidth);
    m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_field = new LabelledField(QString(), m_button, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    // In a crowded row this field gives up width before its neighbours.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ViewEnvironment::labelled(this, tr("The palette, and what can be done with it"));

    connect(&state, &AppState::currentPaletteNameChanged, this, &PaletteField::refresh);
    connect(&state, &AppState::paletteIsDirtyChanged, this, &PaletteField::refresh);
    connect(&state, &AppState::customPaletteChanged, this, &PaletteField::refresh);
    connect(&state, &AppState::modeChanged, this, &PaletteField::refresh);
    // The twin tag follows the windows that open and close beside this one,
    // and what their palettes show as.
    // (The registry can speak while this window's own workspace is going away.)
    const auto followRegistry = [this, alive = QPointer<AppState>(&state)] {
        if (alive)
            refresh();
    };
    connect(&Workspaces::shared(), &Workspaces::statesChanged, this, followRegistry);
    connect(&Workspaces::shared(), &Workspaces::orderChanged, this, followRegistry);
    connect(&Workspaces::shared(), &Workspaces::shownPalettesChanged, this, followRegistry);
    // Before the first paint nothing is started here: the callback set in showEvent() will read
    // whatever listing is current by then.
    connect(&Preferences::shared(), &Preferences::availablePalettesChanged, this, [this] {
        if (isVisible() && m_painted)
            preload();
    });
    refresh();
}

QString PaletteField::captionFor(const std::optional<QString>& twinTag)
{
    if (!twinTag)
        return QStringLiteral("PALETTE");
    QString tag = *twinTag;
    // The long form is shortened before the capitals are made, since the replacement is
    // case-sensitive. Untranslated, "colour list 2" becomes "PALETTE · LIST 2".
    tag.replace(tr("colour list"), tr("list"));
    return QStringLiteral("PALETTE · ") + tag.toUpper();
}

QString PaletteField::caption() const
{
    return m_field->label();
}

QString PaletteField::shownName() const
{
    return m_name->text();
}

void PaletteField::refresh()
{
    // The hook may be unset, in which case the caption carries no tag.
    const auto& twinTag = WindowParts::shared().twinTag;
    m_field->setLabel(captionFor(twinTag ? twinTag(m_state) : std::nullopt));
    // A palette without a name of its own shows the workspace's untitled name, and unsaved changes
    // add a bullet to either.
    QString name = m_state.currentPaletteName().value_or(m_state.untitledName());
    if (m_state.paletteIsDirty())
        name += QStringLiteral(" \u2022");
    m_name->setText(name);
    // The new name can want another width, so the layout is asked to measure the button again.
    m_button->updateGeometry();
}

std::unique_ptr<QMenu> PaletteField::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    // If nothing is put between the two separators below, they show as one.
    menu->setSeparatorsCollapsible(true);
    AppState* state = &m_state;
    const bool hasSwatches = !m_state.customPalette().empty();
    const auto& parts = WindowParts::shared();

    menu->addAction(symbolIcon(QStringLiteral("plus"), this), tr("New Palette"), this,
                    [state] { state->newPalette(); });
    QAction* install = menu->addAction(symbolIcon(QStringLiteral("swatchpalette"), this),
                                       tr("Install in Colour Picker…"), this, [state] {
                                           // The hook is looked up again when the entry is
                                           // triggered, since it may have changed after the menu
                                           // was built.
                                           if (const auto& run = WindowParts::shared().installInColourPicker)
                                               run(*state);
                                       });
    // Disabled too while the name prompt is not there yet.
    install->setEnabled(hasSwatches && parts.installInColourPicker);
    menu->addSeparator();
    if (parts.paletteList)
        parts.paletteList(*menu, m_state);
    menu->addSeparator();
    menu->addAction(symbolIcon(QStringLiteral("books.vertical"), this), tr("Palette Library…"), this, [] {
        if (const auto& open = Preferences::shared().openLibraryWindow)
            open();
    });
    QAction* clear = menu->addAction(symbolIcon(QStringLiteral("xmark"), this), tr("Clear Palette"), this,
                                     [state] { state->clearPalette(); });
    clear->setEnabled(hasSwatches);
    return menu;
}

void PaletteField::openMenu()
{
    // exec() blocks until the menu closes, and the menu is destroyed on return. It opens 4 below
    // the button's lower edge.
    auto menu = buildMenu();
    menu->exec(m_button->mapToGlobal(QPoint(0, m_button->height() + 4)));
}

bool PaletteField::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press is consumed. Other buttons and events go on to the base class, and so to
    // the button itself.
    if (watched == m_button && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

bool sameIdentities(const QList<PaletteStore::Entry>& a, const QList<PaletteStore::Entry>& b)
{
    // QList shares its storage between copies, so an unchanged listing usually matches by pointer
    // without a walk over its entries. Otherwise the ids are compared in order: the same entries
    // in another order count as a different listing.
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::equal(a.cbegin(), a.cend(), b.cbegin(),
                       [](const auto& x, const auto& y) { return x.id() == y.id(); }));
}

} // namespace

QStringList PaletteField::preloadedFor() const
{
    QStringList ids;
    ids.reserve(m_preloaded.size());
    for (const auto& entry : m_preloaded)
        ids.append(entry.id());
    return ids;
}

void PaletteField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Cleared on each showing, so that a change of listing cannot start a preload ahead of this
    // showing's first paint.
    m_painted = false;
    // Each showing waits for a first paint of its own; what an earlier one
    // had on its way is dropped.
    delete m_showing.data();
    // A fresh context object for each showing. Deleting the previous one above is what drops a
    // callback still waiting on it.
    m_showing = new QObject(this);
    // The widget may be hidden again by the time the callback runs, hence the visibility check
    // before any reading starts.
    afterFirstFrame(this, m_showing, [this] {
        m_painted = true;
        if (isVisible())
            preload();
    });
}

void PaletteField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Off screen: the reading stops, and starts again when shown.
    m_warming.cancel();
    // The cancelled pass may have been incomplete, so the next showing must not take the listing
    // as done. Emptying the list also lets go of the storage shared with the preferences.
    m_preloadedOnce = false;
    m_preloaded = {};
}

void PaletteField::preload()
{
    // The cache skips what it holds, so a second pass over the same listing
    // would read nothing; start one only when the listing changed.
    const QList<PaletteStore::Entry>& listing = Preferences::shared().availablePalettes();
    // The flag tells "not started yet" from "started for an empty listing", since two empty lists
    // compare equal.
    if (m_preloadedOnce && sameIdentities(listing, m_preloaded))
        return;
    m_preloadedOnce = true;
    // This copy shares the listing's storage. Holding it keeps that storage from being reused, so
    // the pointer comparison in sameIdentities() stays meaningful.
    m_preloaded = listing;
    // A pass over the older listing is stopped before the new one replaces its handle.
    m_warming.cancel();
    m_warming = PaletteCache::shared().warm(listing);
}
