// The editor's controls row: the colour space menu, the CMYK gamut warning,
// the picker switch, the system colour panel and the remove button.
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Motion/HeldPicture.h"

#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/MenuAnchor.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Controls/SystemColorPanel.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Workspace/AppState.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <algorithm>

// Makes one 20 by 18 icon stop and files it in m_stops under its kind, the list refreshControls
// goes through to repaint. The caller still has to give it a face and add it to the row.
DetailStop* BandDetail::editorIcon(EditorStop which, const std::function<void()>& action)
{
    auto* stop = new DetailStop(QSizeF(20, 18), 6, m_section);
    stop->setAction(action);
    m_stops.append({which, stop});
    return stop;
}

// Goes round the four spaces in either direction. In C++ -1 % 4 is -1, so 4 is added and the
// remainder taken again: from 0 with step -1 that gives 3, the last space. The cast back relies on
// the enum's values running from 0 to 3.
void BandDetail::stepSpace(int step)
{
    auto& preferences = Preferences::shared();
    const int i = int(preferences.editorSpace());
    const auto next = EditorSpace(((i + step) % 4 + 4) % 4);
    if (next == preferences.editorSpace())
        return;
    preferences.setEditorSpace(next);
    // The buffered parts belong to the old space. If they stayed, coming back to that space with
    // the colour unchanged would show them again instead of parts derived from the colour.
    if (m_state)
        m_state->setEditorBuffer(std::nullopt);
}

// The panel stays up while the palette goes on changing, so it is not given an index but a
// function, find, that looks the band up anew for each colour the panel sends. When find comes
// back empty, that colour is dropped.
void BandDetail::presentColourPanel()
{
    if (!m_state || !m_index)
        return;
    const auto target = m_state->editTarget(*m_index);
    if (!target)
        return;
    // Bound to the swatch's identity or the seed's role, never the index: a
    // reorder, removal or undo must not send the panel's colours elsewhere.
    QPointer<AppState> state = m_state;
    std::function<std::optional<qint64>()> find;
    if (target->kind == AppState::EditTarget::Kind::swatch) {
        const auto& ids = m_state->paletteSwatchIDs();
        if (*m_index < 0 || *m_index >= qint64(ids.size()))
            return;
        const QUuid id = ids[size_t(*m_index)];
        // If the swatch was at 3 and one before it goes, its ID is found at 2 and the edit lands
        // there. If the swatch itself is gone, or the mode is no longer the palette builder, there
        // is no index and no edit.
        find = [state, id]() -> std::optional<qint64> {
            if (!state || state->mode() != HarmonyMode::paletteBuilder)
                return std::nullopt;
            const auto& now = state->paletteSwatchIDs();
            const auto at = std::find(now.begin(), now.end(), id);
            if (at == now.end())
                return std::nullopt;
            return qint64(at - now.begin());
        };
    } else {
        const AppState::SeedRole role = target->role;
        // A seed has no ID, so its role stands for it: the first seed index whose target has that
        // role is the one edited.
        find = [state, role]() -> std::optional<qint64> {
            if (!state)
                return std::nullopt;
            for (const qint64 i : state->seedIndices())
                if (const auto target = state->editTarget(i);
                    target && target->kind == AppState::EditTarget::Kind::seed && target->role == role)
                    return i;
            return std::nullopt;
        };
    }
    // The callback holds the guarded state and find by value and never this, so it does not depend
    // on the detail still being there.
    SystemColorPanel::shared().present(m_color, [state, find](const TvColor& colour) {
        if (!state)
            return;
        if (const auto index = find())
            state->applyEdit(colour, *index);
    });
}

// Builds the row from left to right: space menu, warning, picker switch, colour panel, remove. The
// parts are created under m_section, and adding them to the layout makes the row widget their
// parent. Visibility and the picker's label are left to refreshControls.
QWidget* BandDetail::makeControls()
{
    auto* controls = new QWidget(m_section);
    m_controlsRow = new QHBoxLayout(controls);
    // The space menu's title keeps a little air between it and its ring; the
    // row starts that much earlier so that the title stands where it did.
    constexpr int titleAir = 2;
    // The room for the focus ring is taken out of the margins, so the faces line up as if the
    // stops had no ring room.
    m_controlsRow->setContentsMargins(16 - int(DetailStop::ringRoom) - titleAir, 14 - int(DetailStop::ringRoom),
                                      14, 12 - int(DetailStop::ringRoom));
    m_controlsRow->setSpacing(9);

    // Space menu: the title and a chevron, a pull-down of the four spaces.
    const QFont titleFont = Typeface::sans(10.5, QFont::Normal);
    // Measured on one fixed title, so the stop keeps its width, and the icons after it their
    // places, whichever space is shown.
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(QStringLiteral("CMYK"));
    auto* space = new DetailStop(QSizeF(titleAir + titleWidth + 6 + 8, 16), 5, m_section);
    m_stops.append({EditorStop::space, space});
    space->setAction([this] { stepSpace(1); });
    space->setKeyAction(Qt::Key_Down, [this] { stepSpace(1); });
    space->setKeyAction(Qt::Key_Up, [this] { stepSpace(-1); });
    // A mouse click has to open the menu. With the link from clicked to run left in place, both
    // would answer the same click. The action set above stays on the stop, and the arrow keys have
    // their own.
    disconnect(space, &QAbstractButton::clicked, space, &DetailStop::run);
    connect(space, &QAbstractButton::clicked, this, [this, space] {
        // The menu lives on the stack: exec returns only once it has closed, and its items go with
        // it.
        QMenu menu(space);
        for (EditorSpace s : {EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl, EditorSpace::cmyk}) {
            QAction* item = menu.addAction(title(s));
            item->setCheckable(true);
            item->setChecked(s == Preferences::shared().editorSpace());
            connect(item, &QAction::triggered, this, [this, s] {
                // Choosing the space already in use must leave the buffer alone, or the values the
                // user entered would be replaced by derived ones.
                if (s == Preferences::shared().editorSpace())
                    return;
                Preferences::shared().setEditorSpace(s);
                if (m_state)
                    m_state->setEditorBuffer(std::nullopt);
            });
        }
        menu.exec(MenuAnchor::below(space));
    });
    // The title is read from the preferences at each painting, so a repaint is enough to follow a
    // change of space. The chevron is placed after the title's own width, not after the fixed one.
    space->setFace([titleFont](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(&stop).ink, 0.7);
        painter.setFont(titleFont);
        painter.setPen(ink);
        const QString text = title(Preferences::shared().editorSpace());
        const double w = QFontMetricsF(titleFont).horizontalAdvance(text);
        const double left = face.left() + titleAir;
        painter.drawText(QRectF(left, face.top(), w, face.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        // 3.25 is half of the chevron's 6.5, which puts its left edge 6 past the end of the title.
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           GlyphButton::symbolBox(QPointF(left + w + 6 + 3.25, face.center().y()), 6.5), ink);
    });
    ViewEnvironment::labelled(space, tr("Colour space"));
    m_controlsRow->addWidget(space);

    // The CMYK gamut warning keeps its 11-pt place while CMYK is chosen.
    class Warning : public QWidget {
    public:
        Warning(BandDetail* detail, QWidget* parent) : QWidget(parent), m_detail(detail) { setFixedSize(11, 16); }

    protected:
        // The gamut is tested at each painting, so update() is all that is needed after a colour
        // change. When the colour fits, the widget stays blank but keeps its width, and the icons
        // do not shift.
        void paintEvent(QPaintEvent*) override
        {
            if (!m_detail->cmykWouldClamp())
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor orange(255, 149, 0);
            orange.setAlphaF(0.85f);
            SymbolCache::paint(painter, QStringLiteral("exclamationmark.triangle.fill"),
                               GlyphButton::symbolBox(QRectF(rect()).center(), 9), orange);
        }

    private:
        BandDetail* m_detail;
    };
    m_warning = new Warning(this, m_section);
    ViewEnvironment::labelled(m_warning,
                              tr("Outside the CMYK gamut. Editing here moves the colour to the nearest printable one."));
    m_controlsRow->addWidget(m_warning);

    // Makes the face for an icon stop. The symbol comes as a function, called at each painting, so
    // the picker's icon can follow the preference without a new face. If the triangle glyph is not
    // available, painting falls through to the symbol.
    auto iconFace = [](std::function<QString()> symbol, bool useTriangle) {
        return [symbol, useTriangle](QPainter& painter, const QRectF& face, const DetailStop& stop) {
            const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(&stop).ink, 0.55);
            if (useTriangle && Preferences::shared().editorPicker() == EditorPicker::plane) {
                if (const auto& glyph = AppGlyph::colourTriangle()) {
                    glyph->paint(painter, QRectF(face.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), ink);
                    return;
                }
            }
            SymbolCache::paint(painter, symbol(), GlyphButton::symbolBox(face.center(), 11), ink);
        };
    };
    // Only the preference is changed here. BandEditor listens for editorPickerChanged and swaps
    // the picker itself.
    auto* picker = editorIcon(EditorStop::picker, [] {
        auto& preferences = Preferences::shared();
        preferences.setEditorPicker(preferences.editorPicker() == EditorPicker::plane ? EditorPicker::wheel
                                                                                       : EditorPicker::plane);
    });
    // The icon shows the picker a click would bring, not the one in use: the wheel's while the
    // plane is shown, the grid while the wheel is.
    picker->setFace(iconFace(
        [] {
            return Preferences::shared().editorPicker() == EditorPicker::plane
                       ? QStringLiteral("circle.hexagongrid.fill")
                       : QStringLiteral("square.grid.3x3.fill");
        },
        true));
    m_controlsRow->addWidget(picker);

    auto* panel = editorIcon(EditorStop::panel, [this] { presentColourPanel(); });
    panel->setFace(iconFace([] { return QStringLiteral("paintpalette"); }, false));
    ViewEnvironment::labelled(panel, tr("Open the system colour wheel"));
    m_controlsRow->addWidget(panel);

    auto* remove = editorIcon(EditorStop::remove, [this] {
        if (!m_state || !m_index)
            return;
        // removeSelectedSwatch takes no index and works on the selection, so this band has to be
        // selected first.
        m_state->setSelectedSwatch(*m_index);
        m_state->removeSelectedSwatch();
    });
    // After a removal the same index can hold the next swatch, so a held key that repeated could
    // clear several in a row.
    remove->setRepeats(false);
    remove->setFace(iconFace([] { return QStringLiteral("trash"); }, false));
    ViewEnvironment::labelled(remove, QStringLiteral("Remove this swatch"));
    m_controlsRow->addWidget(remove);
    // The stretch comes last here, so the actions that refreshSections adds to the row while the
    // editor is open end up at its right end.
    m_controlsRow->addStretch(1);
    return controls;
}

// Brings the row in line with the preferences and the band. It can be called before the section
// exists and then does nothing; past that check m_warning and the stops are used without a test.
void BandDetail::refreshControls()
{
    if (!m_section)
        return;
    m_warning->setVisible(Preferences::shared().editorSpace() == EditorSpace::cmyk);
    m_warning->update();
    const bool plane = Preferences::shared().editorPicker() == EditorPicker::plane;
    ViewEnvironment::labelled(stop(EditorStop::picker), plane ? tr("Show the colour wheel") : tr("Show the spectrum"));
    // Only a palette swatch can be removed. For a seed, or with no state, index or target, the
    // button is hidden.
    const auto target = m_state && m_index ? m_state->editTarget(*m_index) : std::nullopt;
    stop(EditorStop::remove)->setVisible(target && target->kind == AppState::EditTarget::Kind::swatch);
    // The faces read the preferences while painting and do not hear of a change themselves, so
    // each stop is told to repaint.
    for (const auto& [kind, s] : m_stops)
        s->update();
    HeldPicture::stale(this);
}
