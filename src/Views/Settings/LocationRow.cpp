/*
 * Draws one watched folder as a row and carries out what the user can do with it. A new record
 * arrives through setLocation, which fills the texts and starts a probe when the key differs; the
 * answer sets m_online and m_count, and showState turns those into visible tags, number and
 * switch. Edits run the other way: the switch, the menu and rename change a copy of the record and
 * hand it to AppState. The row's own m_location changes when setLocation is called again.
 */
#include "Views/Settings/LocationRow.h"

#include "Platform/ThreadHandoff.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Windows/RevealFiles.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tag colour, or faint ink while the folder cannot be reached.
class TagStrip : public QWidget {
public:
    // The colour is a function called at each paint, so the strip follows the row's state after a
    // plain update().
    TagStrip(std::function<QColor()> colour, QWidget* parent) : QWidget(parent), m_colour(std::move(colour))
    {
        setFixedSize(4, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is half the 4 pixel width, which makes both ends fully round.
        path.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(path, m_colour());
    }

private:
    std::function<QColor()> m_colour;
};

// One line cut in the middle when narrower than its text (paths keep both ends).
class MiddleElidedLine : public QWidget {
public:
    MiddleElidedLine(std::function<QColor(const Palette&)> colour, QWidget* parent)
        : QWidget(parent), m_colour(std::move(colour))
    {
        // Ignoring the width hint keeps a long path from widening the row: the line takes the
        // space that is left and shortens its text to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setText(const QString& text)
    {
        m_text = text;
        // The size hint depends on the text, so the layout must be told as well as the painter.
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override
    {
        const Typeset set(font(), m_text);
        // Rounded up, so that text 41.2 wide asks for 42 pixels and is not cut for want of a
        // fraction.
        return {int(std::ceil(set.width())), int(std::ceil(set.height()))};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour(ViewEnvironment::palette(this)));
        // Shortened at paint time from the full text, so widening the line brings the missing
        // middle back.
        Typeset(font(), m_text).elided(width(), Qt::ElideMiddle).draw(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    std::function<QColor(const Palette&)> m_colour;
    QString m_text;
};

} // namespace

// By default this runs on a background thread, so it must work from the given record alone and not
// touch widgets. Files are listed just for a reachable folder; otherwise the count stays empty,
// which is different from a count of zero.
LocationRow::ProbeResult LocationRow::probeNow(const PaletteLocation& location)
{
    ProbeResult result;
    result.online = location.isOnline();
    if (result.online)
        result.count = location.files().size();
    return result;
}

LocationRow::Prober& LocationRow::prober()
{
    static Prober probe = [](const PaletteLocation& location) {
        // The record is captured by value because the reference passed in may no longer be valid
        // when the task runs.
        return ThreadHandoff::run([location] { return probeNow(location); });
    };
    return probe;
}

// Returns the replaceable question used by rename. The default shows a modal dialog and returns no
// value on cancel; an accepted text is returned as typed, and trimming or rejecting a blank one is
// left to rename.
std::function<std::optional<QString>(QWidget*, const QString&)>& LocationRow::askNickname()
{
    static std::function<std::optional<QString>(QWidget*, const QString&)> ask =
        [](QWidget* parent, const QString& nickname) -> std::optional<QString> {
        QDialog dialog(parent);
        dialog.setWindowTitle(tr("Rename this location"));
        auto* column = new QVBoxLayout(&dialog);
        auto* message = new QLabel(tr("Rename this location"), &dialog);
        message->setTextFormat(Qt::PlainText);
        QFont bold = message->font();
        bold.setBold(true);
        message->setFont(bold);
        column->addWidget(message);
        auto* informative = new QLabel(tr("The nickname is what the palette list calls it."), &dialog);
        informative->setTextFormat(Qt::PlainText);
        column->addWidget(informative);
        auto* field = new NameField(nickname, &dialog);
        TypeSizeFollowing::keepMinimumWidth(field, 240);
        SelectAllField::install(field);
        column->addWidget(field);
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* rename = buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
        buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
        rename->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        column->addWidget(buttons);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The text is copied out here, while the dialog and its field still exist.
        return field->text();
    };
    return ask;
}

LocationRow::LocationRow(const PaletteLocation& location, StateSource state, QWidget* parent)
    : QWidget(parent), m_location(location), m_state(std::move(state))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 11, 0, 11);
    row->setSpacing(12);
    m_strip = new TagStrip([this] { return stripColour(); }, this);
    row->addWidget(m_strip, 0, Qt::AlignVCenter);

    auto* words = new QWidget(this);
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The ink is chosen from m_online when the line is painted, so a finished probe needs just a
    // repaint to dim or restore it.
    m_nickname = new TextLine(QString(), Typeface::sans(12.5, QFont::Normal),
                              [this](const Palette& p) { return m_online ? p.ink : p.inkIcon; }, words);
    m_nickname->setElides(true);
    column->addWidget(m_nickname);
    auto* path = new MiddleElidedLine([this](const Palette& p) { return m_online ? p.inkTertiary : p.inkIcon; }, words);
    path->setFont(Typeface::mono(9.5, QFont::Normal));
    // The header knows this widget as a plain QWidget because its class is local to this file. The
    // casts in shownPath and setLocation depend on this assignment.
    m_path = path;
    column->addWidget(m_path);
    row->addWidget(words, 1, Qt::AlignVCenter);

    m_stylesheets = new PrefTag(tr("STYLESHEETS"), false, this);
    row->addWidget(m_stylesheets, 0, Qt::AlignVCenter);
    m_offline = new PrefTag(tr("OFFLINE"), false, this);
    row->addWidget(m_offline, 0, Qt::AlignVCenter);
    m_number = new TextLine(QString(), Typeface::mono(9.5, QFont::Normal),
                            [](const Palette& p) { return p.inkTertiary; }, this);
    row->addWidget(m_number, 0, Qt::AlignVCenter);

    m_chevron = new GlyphButton(QSizeF(16, 20), this);
    m_chevron->setSymbol(QStringLiteral("chevron.down"), 7);
    m_chevron->setHoverSeconds(0.12);
    m_chevron->setInk([](const Palette& p, const GlyphButton::Look& look) {
        const QColor from = p.inkIcon;
        const QColor to = p.inkTertiary;
        // Blends the two inks channel by channel, alpha included: hover 0 gives the first, 1 the
        // second, and a channel going from 0.2 to 0.6 is 0.4 at hover 0.5.
        const double t = look.hover;
        return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                float(from.blueF() + (to.blueF() - from.blueF()) * t),
                                float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    });
    ViewEnvironment::labelled(m_chevron, tr("What can be done with this location"));
    connect(m_chevron, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = buildOptions(this);
        // popup returns at once, so the menu cannot be deleted here; it frees itself on closing,
        // and the next click builds a new one from the current record.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_chevron->mapToGlobal(QPoint(0, m_chevron->height())));
    });
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    // An unreachable folder shows as off even though its record may still say enabled. The stored
    // choice is untouched, so the switch turns on again once a probe finds the folder.
    m_toggle = new PrefToggle([this] { return m_location.isEnabled && m_online; },
                              [this](bool on) {
                                  PaletteLocation changed = m_location;
                                  changed.isEnabled = on;
                                  m_state().updatePaletteLocation(changed);
                              },
                              true, this);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);

    // Must stay last, since it writes to the widgets created above and starts the first probe.
    setLocation(location);
}

QColor LocationRow::stripColour() const
{
    if (!m_online)
        return ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.18);
    return SwatchPaint::qcolor(PaletteLocation::tagColour(m_location.tag));
}

QString LocationRow::shownPath() const
{
    return static_cast<MiddleElidedLine*>(m_path)->text();
}

// Shows the new texts at once and leaves online state and count as they were until a probe
// answers, so a renamed row does not flicker through an unknown state.
void LocationRow::setLocation(const PaletteLocation& location)
{
    m_location = location;
    m_nickname->setText(location.nickname);
    // The switch is named after the folder, under whatever name it has now.
    m_toggle->setAccessibleName(location.nickname);
    static_cast<MiddleElidedLine*>(m_path)->setText(abbreviateTilde(location.url()));
    const ProbeKey key{location, Preferences::shared().availablePalettes().size()};
    // An unchanged key means the question was already asked, so no new probe starts. The null id
    // test forces one while the kept key has no real record in it.
    if (!(key == m_key) || m_key.location.id.isNull()) {
        m_key = key;
        probe();
    }
    showState();
}

// Compares sizes and not contents: going from 12 palettes to 13 probes again, while a change that
// leaves 12 does not. The record inside the key stays as it is.
void LocationRow::libraryChanged()
{
    const qsizetype count = Preferences::shared().availablePalettes().size();
    if (count == m_key.libraryCount)
        return;
    m_key.libraryCount = count;
    probe();
}

void LocationRow::probe()
{
    // A copy of the key marks what this probe was asked. If the library grows from 10 to 11
    // meanwhile, this copy still says 10, the row's key says 11, and the answer is dropped in
    // favour of the later probe's.
    const ProbeKey started = m_key;
    // The watcher is a child of the row, so a row destroyed during a probe takes it along and the
    // handler never runs on a dead row.
    auto* watcher = new QFutureWatcher<ProbeResult>(this);
    connect(watcher, &QFutureWatcher<ProbeResult>::finished, this, [this, watcher, started] {
        // Deferred because the watcher is still emitting this signal; it stays usable for the rest
        // of the handler.
        watcher->deleteLater();
        // Only the answer to the question the row still asks is kept.
        if (!(started == m_key) || watcher->future().isCanceled() || watcher->future().resultCount() == 0)
            return;
        // result() needs a stored result, which the cancelled and empty checks above make sure of.
        const ProbeResult result = watcher->future().result();
        m_online = result.online;
        m_count = result.count;
        showState();
    });
    // Set after connecting, so that a probe which finishes immediately cannot have its signal
    // missed.
    watcher->setFuture(prober()(started.location));
}

// Goes by the hidden flags that showState sets and not by isVisible, so the answer is also right
// while the window is not on screen. The order follows the row from left to right.
QStringList LocationRow::statusTexts() const
{
    QStringList out;
    if (!m_stylesheets->isHidden())
        out << m_stylesheets->text();
    if (!m_offline->isHidden())
        out << m_offline->text();
    if (!m_number->isHidden())
        out << m_number->text();
    return out;
}

// The offline tag excludes the stylesheets tag and the number, so an unreachable folder never
// shows an old count. Until the first probe answers, the row counts as online and its number reads
// 0.
void LocationRow::showState()
{
    m_stylesheets->setHidden(!m_online || !m_location.includesStylesheets);
    m_offline->setHidden(m_online);
    m_number->setHidden(!m_online);
    m_number->setText(QString::number(m_count.value_or(0)));
    m_toggle->setEnabled(m_online);
    // Strip and text colours are worked out from m_online while painting, so children whose text
    // did not change must be repainted too. The search is recursive and reaches the nickname and
    // path inside their box.
    for (auto* child : findChildren<QWidget*>())
        child->update();
    update();
}

QMenu* LocationRow::buildOptions(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The actions work on the record as it was when the menu was built, so a change that arrives
    // while the menu is open does not alter what they refer to.
    const PaletteLocation record = m_location;
    // The menu may have another parent and outlive the row, so actions that need the row check
    // this guarded pointer first.
    QPointer<LocationRow> self(this);
    menu->addAction(tr("Rename…"), menu, [self] {
        if (self)
            self->rename();
    });
    menu->addAction(tr("Reveal in File Manager"), menu, [record] { RevealFiles::reveal({record.url()}); });
    // Asks the folder directly instead of using m_online, so the wording fits its state as the
    // menu opens and not as of the last probe.
    menu->addAction(record.isOnline() ? tr("Choose Folder Again…") : tr("Reconnect Folder…"), menu, [self, record] {
        if (self)
            self->m_state().rechoosePaletteLocation(record);
    });
    menu->addSeparator();
    QAction* stylesheets = menu->addAction(tr("Include Stylesheets"), menu, [self, record] {
        if (!self)
            return;
        PaletteLocation changed = record;
        // Flips the value in the captured record and does not read the action's check mark, which
        // started from that same value: unchecked becomes true, checked becomes false.
        changed.includesStylesheets = !record.includesStylesheets;
        self->m_state().updatePaletteLocation(changed);
    });
    stylesheets->setCheckable(true);
    stylesheets->setChecked(record.includesStylesheets);
    menu->addSeparator();
    menu->addAction(tr("Stop Watching"), menu, [self, record] {
        if (self)
            self->m_state().removePaletteLocation(record);
    });
    return menu;
}

// Offers the same menu as the chevron, opened at the pointer, with the same rule that it deletes
// itself on closing.
void LocationRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = buildOptions(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Asks for a name and passes the changed record to AppState; the row shows it when the record
// comes back through setLocation.
void LocationRow::rename()
{
    const std::optional<QString> answer = askNickname()(window(), m_location.nickname);
    if (!answer)
        return;
    // Trimmed before the blank test, so "  Scans " becomes "Scans" and a name of spaces alone is
    // treated as empty.
    const QString nickname = answer->trimmed();
    // A blank name would leave the folder without a heading in the Library.
    if (nickname.isEmpty())
        return;
    // Copied after the dialog has closed, so a record that arrived while it was open is kept and
    // just the nickname is replaced.
    PaletteLocation changed = m_location;
    changed.nickname = nickname;
    m_state().updatePaletteLocation(changed);
}
