#include "Contrast/ContrastBoard.h"

#include "Model/ColorKeys.h"
#include "Platform/UserDefaults.h"

#include <cmath>

namespace {

// Stores a value; true when it differs from the old one.
template <typename T, typename V> bool store(T& field, V&& value)
{
    if (field == value)
        return false;
    field = std::forward<V>(value);
    return true;
}

// The colour's code as notices show it.
QString hexText(const TvColor& color)
{
    return color.a >= 0.999 ? color.hex() : QStringLiteral("#") + color.hexWithAlpha();
}

} // namespace

ContrastBoard::ContrastBoard(UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults ? defaults : &UserDefaults::shared()),
      m_specimen(defaultSpecimen())
{
}

ContrastBoard& ContrastBoard::shared()
{
    static ContrastBoard* board = new ContrastBoard;
    return *board;
}

const QString& ContrastBoard::defaultSpecimen()
{
    static const QString text =
        tr("Paste the words you are actually setting. A pair can pass on the numbers and still be hard to "
           "read at this size and weight, and looking is the only check for that.");
    return text;
}

void ContrastBoard::setNoticeSink(std::function<void(const QString&)> sink)
{
    m_notice = std::move(sink);
}

void ContrastBoard::setRoomMadeSink(std::function<void(const RoomMade&)> sink)
{
    m_roomMade = std::move(sink);
}

void ContrastBoard::setClearQuestion(std::function<bool(const Question&)> ask)
{
    m_ask = std::move(ask);
}

void ContrastBoard::setWindowShown(std::function<bool()> shown)
{
    m_windowShown = std::move(shown);
}

void ContrastBoard::setOpensClean(std::function<bool()> clean)
{
    m_opensClean = std::move(clean);
}

void ContrastBoard::notice(const QString& text) const
{
    if (m_notice)
        m_notice(text);
}

// --- Fields -------------------------------------------------------------------

void ContrastBoard::setEntries(QList<Entry> entries)
{
    const bool changed = entries != m_entries;
    m_entries = std::move(entries);
    // The held hexes follow every assignment, even an equal one: the RGB space may have changed.
    QSet<QString> hexes;
    hexes.reserve(m_entries.size());
    for (const Entry& e : std::as_const(m_entries))
        hexes.insert(ColorKeys::hexKey(e.color));
    const bool hexesChanged = hexes != m_heldHexes;
    m_heldHexes = std::move(hexes);
    if (changed)
        emit entriesChanged();
    if (hexesChanged)
        emit heldHexesChanged();
}

void ContrastBoard::setTextID(std::optional<QUuid> value)
{
    if (store(m_textID, value))
        emit textIDChanged();
}

void ContrastBoard::setGroundID(std::optional<QUuid> value)
{
    if (store(m_groundID, value))
        emit groundIDChanged();
}

void ContrastBoard::setMode(Mode value)
{
    if (store(m_mode, value))
        emit modeChanged();
}

void ContrastBoard::setLadderFixesGround(bool value)
{
    if (store(m_ladderFixesGround, value))
        emit ladderFixesGroundChanged();
}

void ContrastBoard::setMatrixRowsAreText(bool value)
{
    if (store(m_matrixRowsAreText, value))
        emit matrixRowsAreTextChanged();
}

void ContrastBoard::setMeasure(Measure value)
{
    if (store(m_measure, value))
        emit measureChanged();
}

void ContrastBoard::setVision(Vision value)
{
    if (store(m_vision, value))
        emit visionChanged();
}

void ContrastBoard::setWeight(int value)
{
    if (store(m_weight, value))
        emit weightChanged();
}

void ContrastBoard::setFamily(std::optional<QString> value)
{
    if (store(m_family, value))
        emit familyChanged();
}

void ContrastBoard::setSpecimen(const QString& value)
{
    if (store(m_specimen, value))
        emit specimenChanged();
}

void ContrastBoard::setSpecimenEditRequested(bool value)
{
    if (store(m_specimenEditRequested, value))
        emit specimenEditRequestedChanged();
}

void ContrastBoard::setDraggingEntry(std::optional<QUuid> value)
{
    if (store(m_draggingEntry, value))
        emit draggingEntryChanged();
}

void ContrastBoard::setWasOpenAtLastQuit(bool value)
{
    if (store(m_wasOpenAtLastQuit, value))
        emit wasOpenAtLastQuitChanged();
}

void ContrastBoard::setTarget(Target value)
{
    if (store(m_target, value))
        emit targetChanged();
}

void ContrastBoard::setSize(double size)
{
    // Every view and the record assume a finite size within the type menu's range.
    if (!std::isfinite(size))
        return;
    size = std::clamp(size, minimumSize, maximumSize);
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
}

// --- Entries and roles --------------------------------------------------------

qsizetype ContrastBoard::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id)
            return i;
    }
    return -1;
}

std::optional<ContrastBoard::Entry> ContrastBoard::entryWith(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    const qsizetype i = indexOf(*id);
    return i < 0 ? std::nullopt : std::optional(m_entries[i]);
}

std::optional<ContrastBoard::Entry> ContrastBoard::text() const
{
    return entryWith(m_textID);
}

std::optional<ContrastBoard::Entry> ContrastBoard::ground() const
{
    return entryWith(m_groundID);
}

QList<ContrastBoard::Entry> ContrastBoard::matrixEntries() const
{
    return m_entries.size() <= matrixCapacity ? m_entries : m_entries.first(matrixCapacity);
}

ContrastBoard::Entry ContrastBoard::append(const TvColor& color)
{
    Entry entry{QUuid::createUuid(), color, ownName(color)};
    QList<Entry> list = m_entries;
    list.append(entry);
    setEntries(std::move(list));
    return entry;
}

ContrastBoard::Entry ContrastBoard::hold(const TvColor& color)
{
    const QString key = ColorKeys::hexKey(color);
    for (const Entry& e : std::as_const(m_entries)) {
        if (ColorKeys::hexKey(e.color) == key)
            return e;
    }
    if (m_entries.size() >= capacity) {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const Entry gone = m_entries[i];
            if (gone.id == m_textID || gone.id == m_groundID)
                continue;
            // Making room must not lose a colour unseen, nor for good: it may be in no palette.
            const RoomMade before{m_entries, m_textID, m_groundID,
                                  tr("Removed %1 %2 from Contrast to make room")
                                      .arg(displayName(gone), hexText(gone.color))};
            QList<Entry> list = m_entries;
            list.removeAt(i);
            setEntries(std::move(list));
            if (m_roomMade)
                m_roomMade(before);
            else
                notice(before.message);
            break;
        }
    }
    return append(color);
}

std::optional<ContrastBoard::Entry> ContrastBoard::send(const TvColor& color)
{
    const QString key = ColorKeys::hexKey(color);
    std::optional<Entry> held;
    for (const Entry& e : std::as_const(m_entries)) {
        if (ColorKeys::hexKey(e.color) == key) {
            held = e;
            break;
        }
    }
    if (!held) {
        if (m_entries.size() >= capacity)
            return std::nullopt;
        held = append(color);
    }
    if (!m_textID && m_groundID != held->id)
        setTextID(held->id);
    else if (!m_groundID && m_textID != held->id)
        setGroundID(held->id);
    return held;
}

void ContrastBoard::replace(const QUuid& id, const TvColor& color)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const QString key = ColorKeys::hexKey(color);
    std::optional<QUuid> holder;
    for (const Entry& e : std::as_const(m_entries)) {
        if (e.id != id && ColorKeys::hexKey(e.color) == key) {
            holder = e.id;
            break;
        }
    }
    if (!holder) {
        QList<Entry> list = m_entries;
        list[index].color = color;
        setEntries(list);
        list[index].givenName.reset();
        setEntries(std::move(list));
        return;
    }
    if (m_textID == id)
        setTextID(holder);
    if (m_groundID == id)
        setGroundID(holder);
    QList<Entry> list = m_entries;
    list.removeIf([&](const Entry& e) { return e.id == id; });
    setEntries(std::move(list));
}

void ContrastBoard::remove(const QUuid& id)
{
    QList<Entry> list = m_entries;
    list.removeIf([&](const Entry& e) { return e.id == id; });
    setEntries(std::move(list));
    auto lastWithout = [&](const std::optional<QUuid>& other) -> std::optional<QUuid> {
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries[i].id != other)
                return m_entries[i].id;
        }
        return std::nullopt;
    };
    if (m_textID == id)
        setTextID(lastWithout(m_groundID));
    if (m_groundID == id)
        setGroundID(lastWithout(m_textID));
}

void ContrastBoard::move(const QUuid& id, const QUuid& target)
{
    if (id == target)
        return;
    const qsizetype from = indexOf(id);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0)
        return;
    QList<Entry> list = m_entries;
    const Entry moving = list.takeAt(from);
    setEntries(list);
    list.insert(to, moving);
    setEntries(std::move(list));
}

void ContrastBoard::exchange(const QUuid& a, const QUuid& b)
{
    if (a == b)
        return;
    const qsizetype i = indexOf(a);
    const qsizetype j = indexOf(b);
    if (i < 0 || j < 0)
        return;
    QList<Entry> list = m_entries;
    list.swapItemsAt(i, j);
    setEntries(std::move(list));
}

void ContrastBoard::clear()
{
    setEntries({});
    setTextID(std::nullopt);
    setGroundID(std::nullopt);
    setMode(Mode::pair);
    setSpecimen(defaultSpecimen());
}

void ContrastBoard::clearAsking()
{
    if (m_entries.isEmpty())
        return;
    qsizetype loose = 0;
    for (const Entry& e : std::as_const(m_entries)) {
        if (isLoose(e.color))
            ++loose;
    }
    if (loose == 0) {
        clear();
        return;
    }
    Question question;
    question.message = tr("Clear the contrast window?");
    question.informative = loose == 1
                               ? tr("One of its colours is in no open palette and will be gone.")
                               : tr("%1 of its colours are in no open palette and will be gone.").arg(loose);
    question.confirm = tr("Clear");
    question.cancel = tr("Cancel");
    // With no one to ask, keep the colours: nothing may be lost unasked.
    if (m_ask && m_ask(question))
        clear();
}

size_t qHash(const ContrastBoard::Entry& entry, size_t seed) noexcept
{
    return qHashMulti(seed, entry.id, entry.color, entry.givenName.value_or(QString()),
                      entry.givenName.has_value());
}
