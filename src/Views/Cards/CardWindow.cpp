/*
 * Turns a tear-off request into a floating card window and connects such cards to the window
 * registry and to session records. Opening goes through TearOff::open(), which wraps the request
 * in a QVariant for the registry's opener; the scene's two callbacks unwrap it, one to make the
 * window and one to make its key. Recorded cards are read from JSON and take the same route, so
 * new and restored cards are built alike by make().
 */
#include "Views/Cards/CardWindow.h"

#include "Services/KeepOnScreen.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Kit/Windows/WindowHold.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// 17 significant digits tell any two different doubles apart, so close colours do not share a key.
QString number(double v)
{
    // −0 and 0 make one card.
    return QString::number(v + 0.0, 'g', 17);
}

// Places a card at its request's frame the first time it shows.
class CardPlacement : public QObject {
public:
    CardPlacement(QWidget* window, std::optional<StoredFrame> frame) : QObject(window), m_frame(frame)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (m_done)
            return false;
        // Set even when there is no frame: hiding and showing the card again must leave it where
        // the user put it.
        m_done = true;
        if (!m_frame)
            return false;
        QList<QRectF> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas.append(QRectF(screen->availableGeometry()));
        // A frame from a screen that is gone comes back on one; a damaged one
        // leaves the placing to the system.
        if (const auto frame = KeepOnScreen::restored(m_frame->rect(), areas)) {
            WindowRegistry::markFramed(window);
            WindowPlacement::hold(window, frame->toRect());
        }
        return false;
    }

private:
    std::optional<StoredFrame> m_frame;
    bool m_done = false;
};

} // namespace

namespace CardWindow {

// Joins colour, workspace, band and frame, with "-" for an absent part so that the positions stay
// fixed: opaque red with band 2 and nothing else gives "1 0 0 1|-|2|-". A request that differs in
// its frame alone has another key.
QString valueKey(const TearOff::Request& r)
{
    // A fresh id each time keeps such a colour from matching any earlier card.
    const TvColor& c = r.color;
    // A colour that is not a number equals nothing, not even itself.
    if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a))
        return QUuid::createUuid().toString();
    QString key = number(c.r) + QLatin1Char(' ') + number(c.g) + QLatin1Char(' ') + number(c.b) + QLatin1Char(' ') +
                  number(c.a);
    key += QStringLiteral("|") + (r.workspace ? r.workspace->toString() : QStringLiteral("-"));
    key += QStringLiteral("|") + (r.band ? QString::number(*r.band) : QStringLiteral("-"));
    if (r.frame)
        key += QStringLiteral("|") + number(r.frame->x) + QLatin1Char(' ') + number(r.frame->y) + QLatin1Char(' ') +
               number(r.frame->width) + QLatin1Char(' ') + number(r.frame->height);
    else
        key += QStringLiteral("|-");
    return key;
}

ShellWindow* make(const TearOff::Request& request)
{
    auto* window = new ShellWindow;
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    new WindowConfigurator(window);
    auto* card = new ColourCard(request);
    window->setContent(card);
    window->setMinimumSize(int(ColourCard::width), int(ColourCard::minimumHeight));
    // Equal to the minimum width, so only the height can be changed.
    window->setMaximumWidth(int(ColourCard::width));
    window->resize(int(ColourCard::width), int(ColourCard::defaultFullHeight));
    window->setWindowTitle(card->name());
    TearOff::registerWindow(window, request);
    // Installed before the window is returned and shown, as it acts on the first show.
    new CardPlacement(window, request.frame);
    return window;
}

void declare()
{
    WindowRegistry::Scene scene;
    scene.id = Scenes::card;
    scene.kind = WindowRegistry::Kind::windowGroup;
    scene.defaultSize = QSize(int(ColourCard::width), int(ColourCard::defaultFullHeight));
    scene.make = [](const QVariant& value) -> QWidget* {
        // A value of another type makes no window here and an empty key below.
        if (!value.canConvert<TearOff::Request>())
            return nullptr;
        return make(value.value<TearOff::Request>());
    };
    scene.valueKey = [](const QVariant& value) {
        return value.canConvert<TearOff::Request>() ? valueKey(value.value<TearOff::Request>()) : QString();
    };
    auto& registry = WindowRegistry::shared();
    registry.declare(std::move(scene));
    // A card torn off a window opens from it, as other windows opened from
    // one do; a card with a frame of its own goes there.
    QObject::connect(&registry, &WindowRegistry::windowOpened, &registry, [](const QString& id, QWidget* window) {
        if (id != Scenes::card)
            return;
        WindowRegistry::placeFrom(window, WindowRegistry::askingWindow(window), Scenes::card);
    });

    auto& seams = ShellSeams::shared();
    seams.installCardOpener = [](std::function<void(const QVariant&)> opener) {
        // Fills the slot that openRecordedCard reads when it is called, so the opener may be
        // installed after declare().
        TearOff::open() = [opener](const TearOff::Request& request) { opener(QVariant::fromValue(request)); };
    };
    seams.openCardRecords = [] {
        std::vector<ShellSeams::CardRecord> out;
        for (const TearOff::Request& request : TearOff::openCardRequests()) {
            ShellSeams::CardRecord record;
            record.json = request.toJson();
            // A card that cannot be written still gets a record, with words in place of the JSON,
            // so the caller can tell that it was left out.
            if (!record.json)
                record.description = QStringLiteral("a card whose colour or frame is not finite");
            out.push_back(record);
        }
        return out;
    };
    // False means the JSON held no readable request; true is returned once it was read, whether or
    // not an opener is set.
    seams.openRecordedCard = [](const QJsonValue& value) {
        const auto request = TearOff::Request::fromJson(value);
        if (!request)
            return false;
        if (const auto& open = TearOff::open())
            open(*request);
        return true;
    };
}

} // namespace CardWindow
