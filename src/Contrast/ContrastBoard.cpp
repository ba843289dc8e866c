/*
 * Keeps the board's colours, roles and type settings, and gathers what one user action does into a
 * single Change. Operations build a new list and hand it to setEntries(), which refreshes the hex
 * keys and sends the signals. An Edit on the stack marks the action: the outermost one takes the
 * layout before, inner ones only add to it, and when it ends the change sink is told if the layout
 * differs. Roles are ids kept apart from the list, so operations that remove an entry must also
 * pass on its roles.
 */
#include "Contrast/ContrastBoard.h"

#include "Model/ColorKeys.h"
#include "Platform/UserDefaults.h"

#include <cmath>

namespace {

// Stores a value; true when it differs from the old one.
template <typename T, typename V> bool store(T& field, V&& value)
{
    // Returning early on an equal value is what keeps the setters from signalling when nothing
    // changed.
    if (field == value)
        return false;
    field = std::forward<V>(value);
    return true;
}

// The colour's code as notices show it.
QString hexText(const TvColor& color)
{
    // An alpha of 0.9995 counts as opaque here, while 0.99 is written with its alpha.
    return color.a >= 0.999 ? color.hex() : QStringLiteral("#") + color.hexWithAlpha();
}

} // namespace

// Nothing is read from the defaults here: a new board has no entries and shows the default
// specimen.
ContrastBoard::ContrastBoard(UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults ? defaults : &UserDefaults::shared()),
      m_specimen(defaultSpecimen())
{
}

ContrastBoard& ContrastBoard::shared()
{
    // Made on first use and not deleted, so no destructor runs for it when the process exits.
    static ContrastBoard* board = new ContrastBoard;
    return *board;
}

const QString& ContrastBoard::defaultSpecimen()
{
    // Translated once, on the first call; a later change of language leaves this text as it is.
    static const QString text =
        tr("Paste the words you are actually setting. A pair can pass on the numbers and still be hard to "
           "read at this size and weight, and looking is the only check for that.");
    return text;
}

void ContrastBoard::setNoticeSink(std::function<void(const QString&)> sink)
{
    m_notice = std::move(sink);
}

void ContrastBoard::setChangeSink(std::function<void(const Change&)> sink)
{
    m_changed = std::move(sink);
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
    // Lives until the setter returns, after the signals, so a directly connected slot that edits
    // the board joins the same change.
    const Edit edit(*this, Act::change);
    // Must be compared before the move on the next line empties the argument.
    const bool changed = entries != m_entries;
    m_entries = std::move(entries);
    // The held hexes follow every assignment, even an equal one: the RGB space may have changed.
    QSet<QString> hexes;
    hexes.reserve(m_entries.size());
    for (const Entry& e : std::as_const(m_entries))
        hexes.insert(ColorKeys::hexKey(e.color));
    const bool hexesChanged = hexes != m_heldHexes;
    m_heldHexes = std::move(hexes);
    // Both the entries and their hex keys are in place before the first signal, so a slot reading
    // either sees them agree.
    if (changed)
        emit entriesChanged();
    if (hexesChanged)
        emit heldHexesChanged();
}

void ContrastBoard::setTextID(std::optional<QUuid> value)
{
    const Edit edit(*this, Act::change);
    // The id is not checked against the entries; while it matches none, text() gives none.
    if (store(m_textID, value))
        emit textIDChanged();
}

void ContrastBoard::setGroundID(std::optional<QUuid> value)
{
    const Edit edit(*this, Act::change);
    if (store(m_groundID, value))
        emit groundIDChanged();
}

void ContrastBoard::setMode(Mode value)
{
    // The mode is not in Layout, so it needs no Edit, and setLayout() leaves it alone.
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
    // Compared after the clamp, so asking for 120 while the size is already 96 sends no signal.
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

// Gives a copy, which stays valid when the list changes. An id whose entry has gone gives none,
// just like an unset role.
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
    // first() may not be asked for more entries than there are, hence the test.
    return m_entries.size() <= matrixCapacity ? m_entries : m_entries.first(matrixCapacity);
}

// Checks neither capacity nor duplicates; hold() and send() do that before calling. The list is
// copied so that setEntries() can still compare it with the old m_entries.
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
    const Edit edit(*this, Act::change);
    const QString key = ColorKeys::hexKey(color);
    for (const Entry& e : std::as_const(m_entries)) {
        if (ColorKeys::hexKey(e.color) == key)
            return e;
    }
    // One entry leaves and one comes in, so a board of 32 stays at 32. At most two entries have a
    // role, so one without a role is found.
    if (m_entries.size() >= capacity) {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            // A copy, because setEntries() below replaces the list this entry sits in.
            const Entry gone = m_entries[i];
            if (gone.id == m_textID || gone.id == m_groundID)
                continue;
            // Making room must not lose a colour unseen, nor for good: it may be in
            // no palette. The change that let it go names it, and its undo brings it back.
            const QString message =
                tr("Removed %1 %2 from Contrast to make room").arg(displayName(gone), hexText(gone.color));
            QList<Entry> list = m_entries;
            list.removeAt(i);
            setEntries(std::move(list));
            // With a sink listening, the entry and its message travel in the Change, told when the
            // outermost Edit ends. Without a sink, or during setLayout(), no Change will be told,
            // so the notice goes out at once.
            if (m_changed && m_quiet == 0) {
                if (!m_letGo) {
                    m_letGo = gone;
                    m_roomMessage = message;
                }
            } else {
                notice(message);
            }
            break;
        }
    }
    return append(color);
}

std::optional<ContrastBoard::Entry> ContrastBoard::send(const TvColor& color)
{
    const Edit edit(*this, Act::change);
    const QString key = ColorKeys::hexKey(color);
    std::optional<Entry> held;
    for (const Entry& e : std::as_const(m_entries)) {
        if (ColorKeys::hexKey(e.color) == key) {
            held = e;
            break;
        }
    }
    if (!held) {
        // Only a new colour is turned away by a full board; one already held still goes on to get
        // a free role.
        if (m_entries.size() >= capacity)
            return std::nullopt;
        held = append(color);
    }
    // The comparisons keep one entry from taking both roles. On an empty board the first colour
    // sent becomes the text; sending it again changes nothing, and a second colour becomes the
    // ground.
    if (!m_textID && m_groundID != held->id)
        setTextID(held->id);
    else if (!m_groundID && m_textID != held->id)
        setGroundID(held->id);
    return held;
}

void ContrastBoard::replace(const QUuid& id, const TvColor& color)
{
    const Edit edit(*this, Act::change);
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const QString key = ColorKeys::hexKey(color);
    // Looks for another entry with the same hex key, since two entries must not end up holding the
    // same colour.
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
        // The colour and the dropped name are set in two passes, and the Edit above makes them one
        // change. The second pass signals only if there was a name to drop.
        setEntries(list);
        list[index].givenName.reset();
        setEntries(std::move(list));
        return;
    }
    // Roles move before the entry leaves, so no slot finds a role naming a missing entry. With A
    // as text and B as ground, giving A the colour of B leaves B with both roles.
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
    const Edit edit(*this, Act::change);
    QList<Entry> list = m_entries;
    list.removeIf([&](const Entry& e) { return e.id == id; });
    setEntries(std::move(list));
    // Searches m_entries as it stands after the removal, from the end. With no other role set, the
    // last entry is taken.
    auto lastWithout = [&](const std::optional<QUuid>& other) -> std::optional<QUuid> {
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries[i].id != other)
                return m_entries[i].id;
        }
        return std::nullopt;
    };
    // The text is settled first, and the ground then avoids it. With A, B, C, text B and ground C,
    // removing C skips B and makes A the ground. If B were the only one left, there would be no
    // ground.
    if (m_textID == id)
        setTextID(lastWithout(m_groundID));
    if (m_groundID == id)
        setGroundID(lastWithout(m_textID));
}

void ContrastBoard::move(const QUuid& id, const QUuid& target)
{
    const Edit edit(*this, Act::change);
    if (id == target)
        return;
    const qsizetype from = indexOf(id);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0)
        return;
    QList<Entry> list = m_entries;
    const Entry moving = list.takeAt(from);
    // The target index was found before the entry was taken out, which decides the side it lands
    // on. In A B C D, moving A to C gives B C A D, and moving D to B gives A D B C. Between the
    // two calls slots see the list without the entry, but the Edit tells one change.
    setEntries(list);
    list.insert(to, moving);
    setEntries(std::move(list));
}

void ContrastBoard::exchange(const QUuid& a, const QUuid& b)
{
    const Edit edit(*this, Act::change);
    if (a == b)
        return;
    const qsizetype i = indexOf(a);
    const qsizetype j = indexOf(b);
    if (i < 0 || j < 0)
        return;
    QList<Entry> list = m_entries;
    // Roles go by id, so they stay with their entries and do not pass to the new positions.
    list.swapItemsAt(i, j);
    setEntries(std::move(list));
}

void ContrastBoard::clear()
{
    // Ties the calls below into one change named for clearing. The mode is not in Layout, so
    // putting the earlier layout back does not bring back the matrix or ladder view.
    const Edit edit(*this, Act::clear);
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
    // Counts the colours that clearing would lose; at 0 the board is cleared without a question.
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

// --- Changes -------------------------------------------------------------------

ContrastBoard::Edit::Edit(ContrastBoard& board, Act act, const std::optional<Entry>& subject)
    : m_board(&board)
{
    // Only Act::change counts as generic, so a more telling Edit inside this one may still name
    // the change.
    m_board->beginEdit(title(act, subject), title(act, subject, true), act == Act::change);
}

void ContrastBoard::Edit::finish()
{
    if (!m_board)
        return;
    ContrastBoard* board = m_board;
    // Cleared before endEdit(), so that the destructor after an early finish() does not end the
    // same Edit twice.
    m_board = nullptr;
    board->endEdit();
}

QString ContrastBoard::title(Act act, const std::optional<Entry>& subject, bool inNotice)
{
    // Edit > Undo names a step in title case; a notice tells it within a sentence.
    const auto either = [inNotice](const QString& title, const QString& told) {
        return inNotice ? told : title;
    };
    switch (act) {
    case Act::change:
        break;
    case Act::send:
        return either(tr("Sending to Contrast"), tr("sending to Contrast"));
    case Act::add:
        return either(tr("Adding to Contrast"), tr("adding to Contrast"));
    case Act::keep:
        return either(tr("Lightness Change"), tr("lightness change"));
    case Act::goBack:
        return either(tr("Going Back"), tr("going back"));
    // The name is looked up when the Edit is made, while the entry is still at hand. An empty name
    // gets the wording without one.
    case Act::remove: {
        const QString name = subject ? displayName(*subject) : QString();
        if (name.isEmpty())
            return either(tr("Removing from Contrast"), tr("removing from Contrast"));
        return either(tr("Removing %1 from Contrast"), tr("removing %1 from Contrast")).arg(name);
    }
    case Act::sort:
        return either(tr("Sort"), tr("sort"));
    case Act::swap:
        return either(tr("Swap"), tr("swap"));
    case Act::use:
        return either(tr("Using a Route"), tr("using a route"));
    case Act::chooseText:
        return either(tr("Choosing the Text"), tr("choosing the text"));
    case Act::chooseGround:
        return either(tr("Choosing the Ground"), tr("choosing the ground"));
    case Act::choosePair:
        return either(tr("Choosing a Pair"), tr("choosing a pair"));
    case Act::clear:
        return either(tr("Clearing Contrast"), tr("clearing Contrast"));
    case Act::replace:
        return either(tr("Replacing a Colour"), tr("replacing a colour"));
    case Act::reorder:
        return either(tr("Reordering Contrast"), tr("reordering Contrast"));
    }
    return either(tr("Contrast Change"), tr("Contrast change"));
}

void ContrastBoard::beginEdit(const QString& title, const QString& telling, bool generic)
{
    // The outermost Edit that says what the user did names the change.
    if (m_editDepth++ > 0) {
        // An Edit for sorting keeps its name when setEntries() opens a generic one inside it. A
        // generic outer Edit takes the name of the first specific one within, and later ones no
        // longer replace it.
        if (m_editIsGeneric && !generic) {
            m_editTitle = title;
            m_editTelling = telling;
            m_editIsGeneric = false;
        }
        return;
    }
    // Taken once, at depth 0, before anything changes. QList shares its data until one side is
    // written to, so the copy costs little.
    m_editBefore = layout();
    m_editTitle = title;
    m_editTelling = telling;
    m_editIsGeneric = generic;
    m_letGo.reset();
    m_roomMessage.clear();
}

void ContrastBoard::endEdit()
{
    if (--m_editDepth > 0)
        return;
    // The members are moved into a local Change and reset before the sink runs, so a sink that
    // edits the board starts a fresh change. The resets are needed: a moved-from optional still
    // counts as holding a value.
    Change change{std::move(m_editBefore),  layout(),           std::move(m_editTitle),
                  std::move(m_editTelling), std::move(m_letGo), std::move(m_roomMessage)};
    m_editBefore = {};
    m_editTitle.clear();
    m_editTelling.clear();
    m_letGo.reset();
    m_roomMessage.clear();
    // An Edit that ends where it began tells nothing, for example one that exchanges the same two
    // entries twice.
    if (m_quiet > 0 || !m_changed || change.before == change.after)
        return;
    m_changed(change);
}

ContrastBoard::Layout ContrastBoard::layout() const
{
    return Layout{m_entries, m_textID, m_groundID, m_specimen};
}

void ContrastBoard::setLayout(const Layout& layout)
{
    // The setters below still open Edits and send their signals; the raised count only stops
    // endEdit() from telling the sink, so an undo does not record itself as a new step. Entries go
    // in first, so the roles set after them can be looked up.
    ++m_quiet;
    setEntries(layout.entries);
    setTextID(layout.text);
    setGroundID(layout.ground);
    setSpecimen(layout.specimen);
    --m_quiet;
}

size_t qHash(const ContrastBoard::Entry& entry, size_t seed) noexcept
{
    // has_value() is hashed too because equality tells a missing name from an empty one, while
    // value_or() makes both an empty string.
    return qHashMulti(seed, entry.id, entry.color, entry.givenName.value_or(QString()),
                      entry.givenName.has_value());
}
