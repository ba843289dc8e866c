#include "Views/Workspace/Frame/Watermark.h"

#include "Workspace/AppState.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Images/SvgImage.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFile>
#include <QPainter>

#include <cmath>

namespace {

const std::optional<SvgImage>& mark()
{
    static const std::optional<SvgImage> image = []() -> std::optional<SvgImage> {
        QFile file(QStringLiteral(":/mark.svg"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return SvgImage::fromData(file.readAll(), true);
    }();
    return image;
}

} // namespace

Watermark::Watermark(AppState& state, bool withQuote, QWidget* parent)
    : QWidget(parent), m_state(state), m_withQuote(withQuote)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    for (auto signal : {&AppState::windowSizeChanged, &AppState::topChromeHeightChanged,
                        &AppState::bottomChromeHeightChanged, &AppState::imageSourceChanged,
                        &AppState::isPictureWindowOpenChanged})
        connect(&state, signal, this, qOverload<>(&QWidget::update));
    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::showsWatermarkChanged, this, qOverload<>(&QWidget::update));
    connect(&preferences, &Preferences::pictureShareChanged, this, qOverload<>(&QWidget::update));
}

void Watermark::setWithQuote(bool withQuote)
{
    if (withQuote == m_withQuote)
        return;
    m_withQuote = withQuote;
    update();
}

void Watermark::setOrigin(QPointF origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    update();
}

bool Watermark::hasMark()
{
    return mark().has_value();
}

std::optional<QRectF> Watermark::markRect(const AppState& state, bool withQuote)
{
    const QSizeF window = state.windowSize();
    if (!hasMark() || !(withQuote || Preferences::shared().showsWatermark()) || window.width() <= 1 ||
        window.height() <= 1)
        return std::nullopt;
    double avail = window.height() - state.topChromeHeight() - state.bottomChromeHeight();
    if (state.imageSource())
        avail -= state.isPictureWindowOpen() ? 46 : state.picturePaneHeight() + 89.5;
    avail = std::max(avail, 120.0);
    const double side = std::min(avail, window.width()) * 1.1;
    const QPointF centre(window.width() * 0.8, avail * 0.64);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

std::optional<QRectF> Watermark::shownRect() const
{
    auto r = markRect(m_state, m_withQuote);
    if (r)
        r->translate(m_origin);
    return r;
}

double Watermark::opacity() const
{
    return ViewEnvironment::scheme(this) == ColorScheme::dark ? 0.07 : 0.06;
}

void Watermark::paintEvent(QPaintEvent*)
{
    const auto target = shownRect();
    if (!target)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(target->width() * dpr)), int(std::ceil(target->height() * dpr)));
    const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(this).ink, opacity());
    // The path is long: render it once per size.
    if (m_drawn.size() != pixels) {
        m_drawn = mark()->coverage(pixels);
        m_drawn.reinterpretAsFormat(QImage::Format_Indexed8);
    }
    // A new coverage comes without a table.
    if (m_drawn.colorCount() != 256 || m_drawnTint != tint.rgba()) {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgba(tint.red(), tint.green(), tint.blue(), (tint.alpha() * i + 127) / 255);
        m_drawn.setColorTable(table);
        m_drawnTint = tint.rgba();
    }
    m_drawn.setDevicePixelRatio(dpr);
    // Drawn from a full-colour copy made for this paint and let go: an
    // indexed picture is blended pixel by pixel from its table, slowly and
    // on helper threads that stay for the rest of the run.
    QImage shown = m_drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(dpr);
    QPainter painter(this);
    painter.drawImage(*target, shown, QRectF(shown.rect()));
}
