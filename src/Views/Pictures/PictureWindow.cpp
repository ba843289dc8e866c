/*
 * Shows a workspace's picture large, in a scroll area between a header and a footer of controls.
 * The footer's emphasis, count and Done controls change the shared AppState, whose signals lead to
 * refresh(); that rewrites the texts, the enabled steps and the title, then has layOutPicture()
 * size the canvas and the pins. The zoom level belongs to the window alone, so setZoom() calls
 * refresh() itself and afterwards scrolls back to the point that was in the middle. Without a
 * picture the scroll area and the footer are hidden and the header stays.
 */
#include "Views/Pictures/PictureWindow.h"

#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/BareScrollArea.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Windows/WindowKeys.h"
#include "Views/Pictures/EmphasisSegments.h"
#include "Views/Pictures/PicturePan.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/StepGroup.h"
#include "Views/Pictures/TextPill.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

const TextLine::Colour inkTertiary = [](const Palette& p) { return p.inkTertiary; };

// A row painted in the theme's raised colour.
class RaisedRow final : public QWidget {
public:
    explicit RaisedRow(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).raised); }
};

QSizeF pixelsOf(const AppState& state)
{
    return state.imageSource() ? QSizeF(state.imageSource()->image.size()) : QSizeF();
}

} // namespace

PictureWindow::PictureWindow(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: a drag handle behind the row moves the window.
    auto* header = new QWidget(this);
    auto* handle = new WindowDragHandle(header);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20 - int(CloseDot::hitMargin), 18 - int(CloseDot::hitMargin), 20, 14);
    headerRow->setSpacing(12);
    auto* close = new CloseDot(header);
    // The dot closes this window, not whichever is key.
    QObject::disconnect(close, &QAbstractButton::clicked, nullptr, nullptr);
    ViewEnvironment::labelled(close, tr("Close — the picture stays with the palette"));
    // Connected after the disconnect above, which cuts every connection of the dot's clicked
    // signal and would cut this one too.
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    m_close = close;
    headerRow->addWidget(close);
    m_word = new TextLine(QStringLiteral("PICTURE"), Typeface::mono(10, QFont::Normal), inkTertiary, header);
    headerRow->addWidget(m_word);
    m_name = new TextLine(QString(), Typeface::mono(10, QFont::Normal), inkTertiary, header);
    m_name->setElides(true);
    m_name->setElideMode(Qt::ElideMiddle);
    // Ignoring the text's own width lets a long name be elided instead of forcing the window
    // wider.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    headerRow->addWidget(m_name, 1);
    headerRow->addWidget(new SealMark(12, header));
    handle->lower();
    // The drag handle is in no layout, so eventFilter() gives it the header's size on each resize.
    header->installEventFilter(this);
    column->addWidget(header);

    m_scroll = new BareScrollArea(this);
    // layOutPicture() alone decides the canvas's size; a resizable widget would be resized by the
    // scroll area as well.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent, since setWidget() below hands it over to the scroll area, which then
    // owns it.
    m_canvas = new QWidget;
    m_canvas->setAttribute(Qt::WA_TranslucentBackground);
    m_pins = new PicturePins(state, m_canvas);
    m_scroll->setWidget(m_canvas);
    // After setWidget, which turns the canvas's fill on: a filled canvas
    // counts as opaque, so nothing painted the ground behind the picture
    // (black) and a larger level's picture stayed behind a smaller one.
    m_canvas->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    m_pan = new PicturePan(m_scroll);
    column->addWidget(m_scroll, 1);

    m_footer = new RaisedRow(this);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(18, 13, 18, 13);
    footer->setSpacing(12);
    // The labels must stand in the order of AppState::PictureEmphasis: the chosen index is cast to
    // that type below, and refresh() casts the state's value back to an index.
    m_emphasis = new EmphasisSegments({tr("Dominant"), tr("Vibrant"), tr("Spread")}, m_footer);
    footer->addWidget(m_emphasis);
    m_countText = new TextLine(QString(), Typeface::mono(12, QFont::Medium), [](const Palette& p) { return p.ink; });
    m_countText->setAlignment(Qt::AlignCenter);
    m_countText->setMinimumWidth(22);
    m_count = new StepGroup(m_countText, tr("One fewer pin"), tr("One more pin"), m_footer);
    footer->addWidget(m_count);
    m_done = new TextPill(tr("Done"), m_footer);
    ViewEnvironment::labelled(m_done, tr("Keep the colours and put the picture away"));
    footer->addWidget(m_done);
    footer->addSpacing(8 - footer->spacing());
    m_hint = new TextLine(hint(), Typeface::mono(9, QFont::Normal), inkTertiary, m_footer);
    m_hint->setElides(true);
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    footer->addWidget(m_hint, 1);
    m_zoomMenu = new TextPill(QString(), nullptr);
    m_zoomMenu->setChevron(true);
    ViewEnvironment::labelled(m_zoomMenu, tr("How much the picture is magnified"));
    m_zoomGroup = new StepGroup(m_zoomMenu, tr("Zoom out"), tr("Zoom in"), m_footer);
    footer->addWidget(m_zoomGroup);
    column->addWidget(m_footer);

    connect(m_emphasis, &EmphasisSegments::chosen, this,
            [this](int index) { m_state.setExtractionEmphasis(AppState::PictureEmphasis(index)); });
    connect(m_count->fewer(), &QAbstractButton::clicked, this,
            [this] { m_state.setExtractionCount(m_state.extractionCount() - 1); });
    connect(m_count->more(), &QAbstractButton::clicked, this,
            [this] { m_state.setExtractionCount(m_state.extractionCount() + 1); });
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        m_state.setImageSource(std::nullopt);
        m_state.setKeptFromBefore({});
    });
    connect(m_zoomGroup->fewer(), &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_zoomGroup->more(), &QAbstractButton::clicked, this, [this] { step(1); });
    connect(m_zoomMenu, &QAbstractButton::clicked, this, &PictureWindow::openZoomMenu);

    // The window's own keys, while it shows a picture; they win over the
    // menus' keys of the same combination in this window.
    m_keys = new WindowKeys(this);
    const auto present = [this] { return m_state.imageSource().has_value(); };
    // Ctrl+= zooms in as well as Ctrl++, because on many keyboards the plus sign is the shifted
    // equals key.
    m_keys->add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { step(1); }, present);
    m_keys->add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { step(1); }, present);
    m_keys->add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { step(-1); }, present);
    m_keys->add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { setZoom(PictureZoom::fit); }, present);

    // The title begins with the state's listName(), so changes of the palette and its name lead to
    // refresh() as changes of the picture do.
    for (auto signal : {&AppState::imageSourceChanged, &AppState::customPaletteChanged,
                        &AppState::paletteSwatchIDsChanged, &AppState::currentPaletteNameChanged})
        connect(&state, signal, this, &PictureWindow::refresh);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { applyTypeSize(); });
    // The first call gives the texts their fonts and, through refresh(), their contents, and lays
    // the picture out.
    applyTypeSize();
}

// The texts' fonts, at the type size now set.
void PictureWindow::applyTypeSize()
{
    m_word->setTextFont(Typeface::mono(10, QFont::Normal));
    m_word->setTracking(2);
    m_name->setTextFont(Typeface::mono(10, QFont::Normal));
    m_hint->setTextFont(Typeface::mono(9, QFont::Normal));
    m_hint->setTracking(1);
    m_countText->setTextFont(Typeface::mono(12, QFont::Medium));
    refresh();
}

PictureWindow::~PictureWindow() = default;

// A level for which scale() gives a factor shows the picture at that multiple of its pixels: 400 ×
// 200 at a factor of 2 is 800 × 400. Otherwise the picture is fitted to `available` as in
// PicturePins::fitted(): 300 × 300 gives 300 × 150, and 300 × 100 gives 200 × 100. The bounds on
// height and aspect keep the divisions away from zero.
QSizeF PictureWindow::size(PictureZoom zoom, QSizeF pixels, QSizeF available)
{
    const double w = pixels.width();
    const double h = pixels.height();
    if (const auto s = scale(zoom))
        return {w * *s, h * *s};
    const double a = w / std::max(h, 1.0);
    const double a1 = std::max(a, 0.01);
    const double W = available.width();
    const double H = available.height();
    if (H >= W / a1)
        return {W, W / a1};
    return {a * H, H};
}

QString PictureWindow::title() const
{
    QString text = m_state.listName();
    if (const auto& source = m_state.imageSource())
        text += QStringLiteral(" — ") + source->name;
    return text;
}

QString PictureWindow::hint()
{
    // Alt-click also removes, but most window managers keep Alt-clicks for themselves.
    return tr("CLICK TO PIN · RIGHT-CLICK A PIN TO REMOVE · CTRL+/− ZOOM · SHIFT-DRAG TO PAN");
}

void PictureWindow::refresh()
{
    const auto& source = m_state.imageSource();
    const bool present = source.has_value();
    m_name->setText(present ? source->name : QString());
    m_scroll->setVisible(present);
    m_footer->setVisible(present);
    if (!present)
        m_pan->stop();
    m_emphasis->setSelected(int(m_state.extractionEmphasis()));
    m_countText->setText(QString::number(m_state.extractionCount()));
    m_count->setEnabledSteps(m_state.canExtractFewer(), m_state.canExtractMore());
    m_zoomMenu->setText(::title(m_zoom));
    // The new level's text may be wider or narrower than the last, so the layout is asked to
    // measure the pill again.
    m_zoomMenu->updateGeometry();
    m_zoomGroup->setEnabledSteps(stepped(m_zoom, -1).has_value(), stepped(m_zoom, 1).has_value());
    // Until the view is put into a window, as during its own constructor, window() returns the
    // view itself and there is no outer title to set.
    if (window() != this)
        window()->setWindowTitle(title());
    layOutPicture();
}

void PictureWindow::layOutPicture()
{
    // The pins' room around the picture is part of the document, so a pin on
    // the picture's edge is whole at every level, and at Fit without scrolling.
    const QSizeF available = QSizeF(m_scroll->maximumViewportSize());
    const double room = 2 * PicturePins::reach;
    // The pins' room is taken off before fitting and added again afterwards, so at Fit both
    // together stay within the viewport. Rounding up first subtracts 1e-6: a height of 150.2
    // becomes 151, but 150.0000001 stays 150, so a tiny arithmetic error cannot add a pixel and
    // bring up a scroll bar.
    const QSizeF s = size(m_zoom, pixelsOf(m_state),
                          {std::max(0.0, available.width() - room), std::max(0.0, available.height() - room)});
    // Whole pixels up, so a sliver of a picture keeps its height within.
    const QSize picture(int(std::ceil(s.width() - 1e-6)) + int(room), int(std::ceil(s.height() - 1e-6)) + int(room));
    // The canvas is at least as large as the viewport, which lets a small picture be centred: 300
    // wide on a canvas of 500, it starts at x = 100.
    const QSize canvas(std::max(picture.width(), int(available.width())),
                       std::max(picture.height(), int(available.height())));
    m_canvas->resize(canvas);
    m_pins->setGeometry((canvas.width() - picture.width()) / 2, (canvas.height() - picture.height()) / 2,
                        picture.width(), picture.height());
}

// The zoom keys come here whether or not the matching button is enabled, so a step past either end
// has to stop here, where stepped() gives no level.
void PictureWindow::step(int n)
{
    if (const auto level = stepped(m_zoom, n))
        setZoom(*level);
}

void PictureWindow::setZoom(PictureZoom zoom)
{
    if (zoom == m_zoom)
        return;
    // The anchor is the middle of the view as a fraction of the canvas, and must be taken before
    // refresh() changes the canvas's size. With a canvas 1000 wide, a view of 400 and the bar at
    // 300 it is (300 + 200) / 1000 = 0.5; on a canvas of 2000, recentre() then sets the bar to
    // 1000 - 200 = 800.
    std::optional<QPointF> anchor;
    const QSize document = m_canvas->size();
    if (document.width() > 0 && document.height() > 0) {
        const QSize view = m_scroll->viewport()->size();
        anchor = QPointF((m_scroll->horizontalScrollBar()->value() + view.width() / 2.0) / document.width(),
                         (m_scroll->verticalScrollBar()->value() + view.height() / 2.0) / document.height());
    }
    m_zoom = zoom;
    refresh();
    if (!anchor)
        return;
    // Once the new size is laid out, and again when the scroll bars have settled.
    auto& scheduler = Scheduler::shared();
    const QPointF a = *anchor;
    scheduler.after(0, this, [this, a] { recentre(a); });
    scheduler.after(0.05, this, [this, a] { recentre(a); });
}

// Reads both sizes anew, so the second of the two calls corrects the first if scroll bars have
// changed the viewport meanwhile. The bars hold an out-of-range value within their limits, as when
// the canvas is no larger than the view.
void PictureWindow::recentre(QPointF anchor)
{
    const QSize document = m_canvas->size();
    const QSize view = m_scroll->viewport()->size();
    m_scroll->horizontalScrollBar()->setValue(int(std::lround(anchor.x() * document.width() - view.width() / 2.0)));
    m_scroll->verticalScrollBar()->setValue(int(std::lround(anchor.y() * document.height() - view.height() / 2.0)));
}

void PictureWindow::openZoomMenu()
{
    // exec() returns only once the menu has closed, so the menu can live on the stack and take its
    // actions and their group with it. Building it on each opening puts the check mark on the
    // current level.
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    for (const auto& [level, name] : EnumCases<PictureZoom>::cases) {
        QAction* item = menu.addAction(::title(level));
        item->setCheckable(true);
        item->setChecked(level == m_zoom);
        // The item's shortcut lasts no longer than the open menu; at other times Ctrl+0 comes
        // through m_keys.
        if (level == PictureZoom::fit)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
        group->addAction(item);
        // `level = level` copies the value into the handler, as the loop's own variable is gone by
        // the time an item is chosen.
        connect(item, &QAction::triggered, this, [this, level = level] { setZoom(level); });
    }
    menu.exec(m_zoomMenu->mapToGlobal(QPoint(0, m_zoomMenu->height())));
}

void PictureWindow::paintEvent(QPaintEvent*)
{
    // The window's ground under everything, the picture area included: the
    // area's own parts are see-through, so each zoom level is drawn afresh.
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}

// Serves the two widgets the constructor put under watch, the scroll area's viewport and the
// header. layOutPicture() may show or hide scroll bars and so resize the viewport again; this
// settles because its sizes come from maximumViewportSize(), which the bars do not affect. The
// events are only observed and go on to their widgets.
bool PictureWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_scroll->viewport())
            layOutPicture();
        else if (auto* header = qobject_cast<QWidget*>(watched)) {
            if (auto* handle = header->findChild<WindowDragHandle*>(QString(), Qt::FindDirectChildrenOnly))
                handle->setGeometry(header->rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}
