#include "Views/Workspace/Frame/MainView.h"

#include "Model/ColorNames.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"
#include "Platform/DesktopHints.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Drops/DropZones.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Windows/BareScrollArea.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Workspace/Frame/ControlRow.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Views/Workspace/Empty/EmptyState.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Workspace/Frame/Footer.h"
#include "Views/Kit/Lists/ScrollAreaPort.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/TitleRow.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Drops/DropOutline.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Drops/ImageDropTarget.h"
#include "Views/Workspace/Frame/Watermark.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

// What stands in the content area for a content view: its scroll, or itself.
QWidget* contentHolder(QWidget* content)
{
    if (ContentScroll* scroll = ContentScroll::around(content); scroll && scroll->widget() == content)
        return scroll;
    return content;
}

constexpr int columnWidth = 464;
constexpr int measuredWidth = 465; // beyond this the window has a width of its own
constexpr int emptyStateMaxWidth = 464;
constexpr double spineSlack = 24;
constexpr int tilesThreshold = 60;

// A view that fills its rectangle with the theme's ground.
class Ground final : public QWidget {
public:
    explicit Ground(QWidget* parent) : QWidget(parent)
    {
        // It covers the main view's own ground, which would be filled under it
        // at every frame of a motion in the list for nothing. (Qt takes a view
        // with an effect, as while it fades, as not opaque.)
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
    }
};

// The content area: its size hint is the root view's to say.
class ContentArea final : public QWidget {
public:
    explicit ContentArea(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    std::function<QSize()> hint;
    QSize sizeHint() const override { return hint ? hint() : QSize(columnWidth, 0); }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

MainView::MainView(AppState& state, ShellWindow* window, QWidget* parent)
    : QWidget(parent), m_state(state), m_window(window), m_tracker(std::make_shared<ScrollTracker>()),
      m_harmonyTracker(std::make_shared<ScrollTracker>()), m_visionMenu(new ClosureMenu(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window itself holds the keyboard for its swatch keys: a click on
    // its ground takes the keys back from a control.
    setFocusPolicy(Qt::ClickFocus);
    buildExpanded();
    m_dropBorder = new DropOutline(6, 13, this);
    m_dropBorder->hide();
    if (const auto& make = WindowParts::shared().swatchKeys)
        make(m_state, this);
    DropZones::attachWorkspaceWindow(this, state);
    new ImageDropTarget(m_state, this);

    if (m_window)
        m_window->noticeStrip()->placeAbove(m_footer);

    for (auto signal : {&AppState::modeChanged,
                        &AppState::customPaletteChanged,
                        &AppState::firstChanged,
                        &AppState::lastChanged,
                        &AppState::lastIsExplicitChanged,
                        &AppState::stepCountChanged,
                        &AppState::shadesPerAnchorChanged,
                        &AppState::imageSourceChanged,
                        &AppState::visionChanged,
                        &AppState::swatchIsOverChanged,
                        &AppState::isCollapsedChanged,
                        &AppState::foldTransitionChanged,
                        &AppState::foldFullSizeChanged,
                        &AppState::foldFrameSizeChanged,
                        &AppState::windowSizeChanged,
                        &AppState::windowSizeStaleChanged,
                        &AppState::modeSizesChanged,
                        &AppState::selectedSwatchChanged,
                        &AppState::measuredExpansionHeightsChanged,
                        &AppState::expandedBandsChanged,
                        &AppState::currentPaletteNameChanged,
                        &AppState::isPictureWindowOpenChanged,
                        &AppState::quoteHeightChanged,
                        &AppState::paletteDisplayChanged})
        connect(&state, signal, this, &MainView::refresh);
    // The content held at the coming height takes the room it has once the ease ends.
    connect(&state, &AppState::windowEasingChanged, this, [this] {
        if (m_contentArea)
            placeContent();
    });
    connect(&state, &AppState::foldProgressChanged, this, [this] {
        if (m_state.foldProgress() == 0 && m_foldEase)
            m_foldEase->stop();
        refreshFace();
    });
    connect(&state, &AppState::foldEaseBegan, this, [this](double seconds) {
        if (m_foldEase)
            m_foldEase->stop();
        if (seconds <= 0)
            return;
        auto* ease = new QVariantAnimation(this);
        ease->setStartValue(0.0);
        ease->setEndValue(1.0);
        ease->setEasingCurve(QEasingCurve::InOutQuad);
        ease->setDuration(int(std::lround(seconds * 1000)));
        connect(ease, &QVariantAnimation::valueChanged, this, &MainView::refreshFace);
        connect(ease, &QVariantAnimation::finished, this, &MainView::refreshFace);
        m_foldEase = ease;
        ease->start(QAbstractAnimation::DeleteWhenStopped);
    });
    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::appearanceChanged, this, &MainView::applyTheme);
    connect(&DesktopHints::shared(), &DesktopHints::changed, this, &MainView::applyTheme);

    applyTheme();
    refresh();
}

MainView::~MainView() = default;

void MainView::buildExpanded()
{
    m_expanded = new Ground(this);
    auto* column = new QVBoxLayout(m_expanded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topChrome = new QWidget(m_expanded);
    m_topChrome->setAttribute(Qt::WA_TranslucentBackground);
    auto* chrome = new QVBoxLayout(m_topChrome);
    chrome->setContentsMargins(0, 0, 0, 0);
    chrome->setSpacing(0);
    m_title = new TitleRow(m_state, m_topChrome);
    m_controls = new ControlRow(m_state, m_topChrome);
    chrome->addWidget(m_title);
    chrome->addWidget(m_controls);
    column->addWidget(m_topChrome);

    if (const auto& make = WindowParts::shared().imageSourceView) {
        m_picturePane = make(m_state, m_expanded);
        if (m_picturePane)
            column->addWidget(m_picturePane, 0, Qt::AlignHCenter);
    }

    auto* area = new ContentArea(m_expanded);
    area->hint = [this] {
        if (!m_state.isReady())
            return QSize(emptyStateMaxWidth, m_empty->heightForWidth(emptyStateMaxWidth));
        return m_content ? QSize(columnWidth, m_content->sizeHint().height()) : QSize(columnWidth, 0);
    };
    m_contentArea = area;
    column->addWidget(m_contentArea, 1);
    column->addStretch(0);

    m_footer = new Footer(m_state, *m_visionMenu, m_expanded);
    column->addWidget(m_footer);

    m_empty = new EmptyState(m_state, m_contentArea);
    // Held within its screen under a picture, the window shows the starters
    // that do not fit by scrolling, as it shows a palette.
    auto* emptyScroll = new ContentScroll(m_empty, m_contentArea);
    // A click on its ground leaves the keyboard with the window.
    emptyScroll->setFocusPolicy(Qt::NoFocus);
    m_emptyScroll = emptyScroll;
    m_watermark = new Watermark(m_state, true, m_expanded);
    m_watermark->lower();

    for (QObject* watched :
         {static_cast<QObject*>(m_topChrome), static_cast<QObject*>(m_footer), static_cast<QObject*>(m_empty),
          static_cast<QObject*>(m_contentArea), static_cast<QObject*>(m_expanded)})
        watched->installEventFilter(this);
}

// --- Rules ----------------------------------------------------------------------------

bool MainView::widthIsFree(const AppState& state)
{
    if (state.isReady())
        return true;
    if (state.modeSizes().count(QStringLiteral("window")) > 0)
        return true;
    return state.windowSize().width() > measuredWidth;
}

int MainView::columnsWidth(qint64 columns)
{
    const qint64 n = std::clamp<qint64>(columns, 1, 3);
    return int(columnWidth * n + std::max<qint64>(n - 1, 0));
}

MainView::WidthRule MainView::widthRule(const AppState& state)
{
    const int columns = columnsWidth(state.columnsOpenAt());
    if (widthIsFree(state))
        return {columnWidth, columns, QWIDGETSIZE_MAX};
    return {columns, columns, columns};
}

bool MainView::spineCondition(const AppState& state)
{
    return state.isReady() && state.contentHeight() > state.windowSize().height() + spineSlack &&
           !state.windowSizeStale();
}

FrontCapabilities MainView::frontCapabilities() const
{
    FrontCapabilities front;
    front.hasVision = true;
    front.clears = m_state.mode() == HarmonyMode::paletteBuilder ? FrontCapabilities::Clears::palette
                                                                 : FrontCapabilities::Clears::seeds;
    return front;
}

MainView::Face MainView::face() const
{
    if (m_state.foldTransition())
        return Face::transition;
    return m_state.isCollapsed() ? Face::collapsed : Face::expanded;
}

MainView::ContentForm MainView::contentForm() const
{
    if (!m_state.isReady())
        return ContentForm::empty;
    if (m_state.mode() != HarmonyMode::paletteBuilder)
        return ContentForm::bands;
    if (m_state.paletteDisplay() == AppState::PaletteDisplay::columns)
        return ContentForm::columns;
    return qint64(m_state.customPalette().size()) > tilesThreshold ? ContentForm::tiles
                                                                   : ContentForm::paddedTiles;
}

// --- Refresh --------------------------------------------------------------------------

void MainView::refresh()
{
    ViewEnvironment::setVision(this, m_state.vision());
    m_dropBorder->setVisible(m_state.swatchIsOver());
    if (m_dropBorder->isVisible())
        m_dropBorder->raise();
    if (m_picturePane) {
        m_picturePane->setVisible(m_state.imageSource() && m_state.mode() == HarmonyMode::paletteBuilder);
        const double w = m_state.windowSize().width();
        m_picturePane->setFixedWidth(int(std::lround(w > 1 ? w : 452)));
    }
    m_watermark->setWithQuote(!m_state.isReady());
    applyWidthRule();
    refreshContent();
    refreshFace();
    place();
}

void MainView::applyWidthRule()
{
    const WidthRule rule = widthRule(m_state);
    if (rule == m_rule)
        return;
    m_rule = rule;
    m_expanded->setMinimumWidth(rule.minimum);
    m_expanded->setMaximumWidth(rule.maximum);
    updateGeometry();
}

QWidget* MainView::makeContent(ContentForm form)
{
    const auto& parts = WindowParts::shared();
    // The list, the tiles' readout and the spine name every swatch that has
    // no name of its own: named meanwhile on another thread, the first list
    // is not held up reading the names.
    if (form == ContentForm::tiles || form == ContentForm::paddedTiles || form == ContentForm::columns)
        ColorNames::shared().loadAhead(m_state.customPalette());
    switch (form) {
    case ContentForm::empty:
        return nullptr;
    case ContentForm::bands: {
        if (!parts.bandStrip)
            return nullptr;
        auto* scroll = new BareScrollArea(m_contentArea);
        // A click in the list leaves the keyboard with the window's swatch keys.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(parts.bandStrip(m_state, m_harmonyTracker, nullptr));
        // setWidget fills the strip; the window's ground is drawn behind it.
        scroll->widget()->setAutoFillBackground(false);
        m_harmonyTracker->setScrollView(new ScrollAreaPort(scroll));
        m_bandScroll = scroll;
        return scroll;
    }
    case ContentForm::tiles:
    case ContentForm::paddedTiles: {
        const auto& make = form == ContentForm::tiles ? parts.paletteTiles : parts.paddedTiles;
        QWidget* tiles = make ? make(m_state, m_contentArea) : nullptr;
        // A window held within its screen shows what does not fit by
        // scrolling; the tiles narrow to stand beside the bar.
        if (tiles)
            new ContentScroll(tiles, m_contentArea);
        return tiles;
    }
    case ContentForm::columns:
        return parts.paletteColumns ? parts.paletteColumns(m_state, m_tracker, m_contentArea) : nullptr;
    }
    return nullptr;
}

void MainView::refreshContent()
{
    const ContentForm form = contentForm();
    m_emptyScroll->setVisible(form == ContentForm::empty);
    if (form != m_contentForm) {
        const auto isList = [](std::optional<ContentForm> f) { return f == ContentForm::columns; };
        const auto isTiles = [](std::optional<ContentForm> f) {
            return f == ContentForm::tiles || f == ContentForm::paddedTiles;
        };
        // The palette shows in the other view, also where another window's
        // choice brought it: a window sized by its content takes the new
        // view's size once the view is made and measured.
        const bool switched = (isList(m_contentForm) && isTiles(form)) || (isTiles(m_contentForm) && isList(form));
        m_contentForm = form;
        // The old view may be mid-event (a click that changed the form). Its
        // rows get no leave: nothing stays hovered.
        m_state.setHoveredSwatch(std::nullopt);
        if (QWidget* holder = contentHolder(m_content)) {
            holder->hide();
            holder->deleteLater();
        }
        if (m_spine) {
            m_spine->hide();
            m_spine->deleteLater();
            m_spine = nullptr;
            m_spineOpacity = nullptr; // both belonged to the spine
            m_spineFade = nullptr;
        }
        m_bandScroll = nullptr;
        m_content = makeContent(form);
        if (m_content) {
            m_content->installEventFilter(this);
            m_content->show();
            contentHolder(m_content)->show();
        }
        m_contentArea->updateGeometry();
        if (switched) {
            // Measured now, not at its first layout: the window's new size is
            // worked out before that.
            if (isTiles(form) && m_content) {
                const double w = m_state.windowSize().width();
                const int width = w > 1 ? int(std::lround(w)) : columnWidth;
                const int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                             : m_content->sizeHint().height();
                if (h > 1)
                    m_state.setMeasuredHeight(h);
            }
        }
    }
    refreshSpine();
    placeContent();
}

void MainView::refreshSpine()
{
    const auto& make = WindowParts::shared().colourSpine;
    if (!m_bandScroll || !make)
        return;
    const bool wanted = spineCondition(m_state);
    if (!m_spine) {
        if (!wanted)
            return;
        m_spine = make(m_state, m_harmonyTracker, m_contentArea);
        if (!m_spine)
            return;
        m_spineOpacity = new OpacityEffect(m_spine);
        m_spineOpacity->setOpacity(0);
        m_spine->setGraphicsEffect(m_spineOpacity);
        m_spineFade = new Fade(m_spine, 0.16, 0);
        // An effect only while the spine fades: an effect draws off screen.
        const auto follow = [this] {
            const double v = m_spineFade->value();
            const bool shown = v > 0 || m_spineFade->target() > 0;
            if (shown && v < 1 && !m_spineOpacity) {
                m_spineOpacity = new OpacityEffect(m_spine);
                m_spine->setGraphicsEffect(m_spineOpacity);
            } else if ((!shown || v >= 1) && m_spineOpacity) {
                m_spine->setGraphicsEffect(nullptr);
                m_spineOpacity = nullptr;
            }
            if (m_spineOpacity)
                m_spineOpacity->setOpacity(v);
            m_spine->setVisible(shown);
        };
        connect(m_spineFade, &Fade::valueChanged, m_spine, follow);
        m_spine->show();
    }
    // Reduce motion is read each time: the fade then lands at once.
    m_spineFade->setTarget(wanted ? 1 : 0);
}

void MainView::refreshFace()
{
    const Face f = face();
    const auto& make = WindowParts::shared().collapsedStrip;
    if (f != Face::expanded && !m_strip && make) {
        m_strip = make(m_state, std::nullopt, this);
        if (m_strip)
            m_strip->show();
    }
    const auto turning =
        m_state.foldTransition() && m_state.foldTransition()->kind == AppState::FoldTransition::Kind::turning
            ? std::optional(m_state.foldTransition()->from)
            : std::nullopt;
    if (turning && !m_leavingStrip && make) {
        m_leavingStrip = make(m_state, turning, this);
        if (m_leavingStrip)
            m_leavingStrip->show();
    } else if (!turning && m_leavingStrip) {
        m_leavingStrip->hide();
        m_leavingStrip->deleteLater();
        m_leavingStrip = nullptr;
        m_leavingOpacity = nullptr;
    }
    if (f == Face::expanded && m_strip) {
        m_strip->hide();
        m_strip->deleteLater();
        m_strip = nullptr;
        m_stripOpacity = nullptr;
    }

    // Opacities only while a transition runs: effects draw off screen.
    auto fade = [](QWidget* view, QGraphicsOpacityEffect*& effect, std::optional<double> opacity) {
        if (!view)
            return;
        if (!opacity) {
            if (effect) {
                view->setGraphicsEffect(nullptr);
                effect = nullptr;
            }
            return;
        }
        if (!effect) {
            effect = new OpacityEffect(view);
            view->setGraphicsEffect(effect);
        }
        effect->setOpacity(*opacity);
    };
    const double progress = m_foldEase && m_foldEase->state() == QAbstractAnimation::Running
                                ? m_foldEase->currentValue().toDouble()
                                : m_state.foldProgress();
    const double p = std::clamp(progress, 0.0, 1.0);
    std::optional<double> expandedOpacity;
    std::optional<double> stripOpacity;
    std::optional<double> leavingOpacity;
    if (const auto& t = m_state.foldTransition()) {
        switch (t->kind) {
        case AppState::FoldTransition::Kind::folding:
            expandedOpacity = 1 - p;
            stripOpacity = p;
            break;
        case AppState::FoldTransition::Kind::unfolding:
            expandedOpacity = p;
            stripOpacity = 1 - p;
            break;
        case AppState::FoldTransition::Kind::turning:
            leavingOpacity = 1 - p;
            stripOpacity = p;
            break;
        }
    }
    const bool turningNow = turning.has_value();
    m_expanded->setVisible(f == Face::expanded || (f == Face::transition && !turningNow));
    fade(m_expanded, m_expandedOpacity, expandedOpacity);
    fade(m_strip, m_stripOpacity, stripOpacity);
    fade(m_leavingStrip, m_leavingOpacity, leavingOpacity);
    if (m_leavingStrip)
        m_leavingStrip->stackUnder(m_strip ? m_strip : m_dropBorder);
    if (m_strip)
        m_strip->raise();
    m_dropBorder->raise();
    place();
}

// --- Layout ---------------------------------------------------------------------------

void MainView::place()
{
    const QSizeF window = m_state.windowSize();
    auto orWindow = [&](QSizeF size) {
        if (size.width() == 0 && size.height() == 0)
            size = window;
        if (size.width() <= 1 || size.height() <= 1)
            size = QSizeF(this->size());
        return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
    };
    switch (face()) {
    case Face::expanded: {
        const int w = std::clamp(width(), m_rule.minimum, std::max(m_rule.minimum, m_rule.maximum));
        m_expanded->setGeometry(std::max(0, (width() - w) / 2), 0, w, height());
        break;
    }
    case Face::transition: {
        // The expanded window keeps its full layout while the frame changes around it.
        m_expanded->setGeometry(QRect(QPoint(0, 0), orWindow(m_state.foldFullSize())));
        const QRect frame(QPoint(0, 0), orWindow(m_state.foldFrameSize()));
        for (QWidget* strip : {m_strip, m_leavingStrip}) {
            if (strip)
                strip->setGeometry(frame);
        }
        break;
    }
    case Face::collapsed:
        if (m_strip)
            m_strip->setGeometry(rect());
        break;
    }
    m_dropBorder->setGeometry(rect());
}

void MainView::placeContent()
{
    QRect area = m_contentArea->rect();
    // While the window eases to another height the content is laid out once,
    // at the height it eases to: the frame uncovers or covers it, and no
    // frame of the ease lays the list or the tiles out again.
    if (m_state.windowEasing() && !m_state.foldTransition()) {
        QSize now = window()->size();
        if (m_window)
            now.rheight() -= m_window->menuBarHeight();
        const int coming = int(std::lround(m_state.windowSize().height())) - now.height();
        area.setHeight(std::max(0, area.height() + coming));
    }
    if (m_emptyScroll->isVisible()) {
        const int w = std::min(emptyStateMaxWidth, area.width());
        m_emptyScroll->setGeometry((area.width() - w) / 2, 0, w,
                                   std::min(area.height(), m_empty->heightForWidth(w)));
    }
    if (m_content) {
        QRect r = area;
        switch (contentForm()) {
        case ContentForm::bands: {
            const double w = m_state.windowSize().width();
            r.setWidth(w > 1 ? int(std::lround(w)) : columnWidth);
            r.moveLeft((area.width() - r.width()) / 2);
            break;
        }
        case ContentForm::tiles:
        case ContentForm::paddedTiles:
            // As tall as the tiles, or as the room where that is less.
            r.setHeight(std::min(area.height(), m_content->hasHeightForWidth()
                                                    ? m_content->heightForWidth(area.width())
                                                    : m_content->sizeHint().height()));
            break;
        case ContentForm::columns: {
            const double rows = double(std::max<qint64>(1, qint64(m_state.customPalette().size())));
            r.setHeight(std::min(area.height(), int(std::lround(m_state.expansionCost() + 60 * rows))));
            break;
        }
        case ContentForm::empty:
            break;
        }
        contentHolder(m_content)->setGeometry(r);
    }
    if (m_spine && m_bandScroll) {
        const QRect band = m_bandScroll->geometry();
        const int w = m_spine->sizeHint().width();
        const int right = band.right() + 1 - ColourSpine::edgeClearance(m_contentArea, band.right() + 1);
        m_spine->setGeometry(right - w, band.top() + 4, w, std::max(0, band.height() - 8));
        m_spine->raise();
    }
    m_watermark->setOrigin(m_contentArea->pos());
}

void MainView::measure(QObject* watched)
{
    auto height = [](QObject* o) { return double(static_cast<QWidget*>(o)->height()); };
    const double h = height(watched);
    // Only laid-out heights above a point count.
    if (h <= 1)
        return;
    if (watched == m_topChrome)
        m_state.setTopChromeHeight(h);
    else if (watched == m_footer)
        m_state.setBottomChromeHeight(h);
    else if (watched == m_empty)
        // At the whole width it stands in, not beside a scroll bar: fitted, it needs none.
        m_state.setQuoteHeight(m_empty->heightForWidth(std::max(m_emptyScroll->width(), m_empty->width())));
    else if (watched == m_content &&
             (m_contentForm == ContentForm::tiles || m_contentForm == ContentForm::paddedTiles)) {
        // The tiles' own height at the area's whole width, not the room they
        // were squeezed into nor the width left beside a scroll bar: the
        // window is fitted from it, and fitted it needs no bar.
        const int width = contentHolder(m_content)->width();
        const int natural = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                           : m_content->sizeHint().height();
        m_state.setMeasuredHeight(natural > 1 ? double(natural) : h);
    }
}

bool MainView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        measure(watched);
        if (watched == m_contentArea)
            placeContent();
        if (watched == m_expanded)
            m_watermark->setGeometry(m_expanded->rect());
    } else if (event->type() == QEvent::LayoutRequest && watched == m_contentArea && m_content) {
        // The content asks for another height (the tiles' bar comes or goes):
        // measured again, so the window's fit hears it.
        measure(m_content);
        placeContent();
    } else if (event->type() == QEvent::Move && watched == m_contentArea) {
        m_watermark->setOrigin(m_contentArea->pos());
    }
    return QWidget::eventFilter(watched, event);
}

void MainView::applyTheme()
{
    ViewEnvironment::setScheme(this, m_ownScheme);
    if (m_window)
        m_window->noticeStrip()->setWindowPalette(ViewEnvironment::palette(this));
}

void MainView::setScheme(std::optional<ColorScheme> scheme)
{
    m_ownScheme = scheme;
    applyTheme();
}

QSize MainView::sizeHint() const
{
    return {m_rule.ideal, m_expanded->layout()->sizeHint().height()};
}

QSize MainView::minimumSizeHint() const
{
    return {m_rule.minimum, m_expanded->layout()->minimumSize().height()};
}

void MainView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportWindowSize();
    place();
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Left without a focus widget, an activated window hands the keyboard to
    // its first button (an open inspector's Copy As), which eats Escape and Space.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    reportWindowSize();
}

void MainView::reportWindowSize()
{
    // While the shaper eases the frame, the size it eases to stands.
    if (m_state.windowEasing() || m_state.foldTransition())
        return;
    QSize size = window()->size();
    if (m_window)
        size.rheight() -= m_window->menuBarHeight();
    if (!size.isEmpty())
        m_state.setWindowSize(QSizeF(size));
}

bool MainView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}
