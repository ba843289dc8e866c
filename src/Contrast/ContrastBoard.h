#pragma once

#include "Model/Contrast.h"
#include "Model/EnumNames.h"
#include "Model/TvColor.h"
#include "Services/Vision.h"

#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class UserDefaults;

// The shared contrast board: the colours gathered in the Contrast window (at
// most 32 through its operations, in the user's order), which of them is the
// text and which the ground, the view, the measure, the target and the
// specimen type. Observable: every field has a getter and a changed signal,
// and a setter given the current value stores it without a signal. Two colours
// are the same colour on the board when their ColorKeys::hexKey are equal.
// Main thread only.
class ContrastBoard final : public QObject {
    Q_OBJECT
public:
    static constexpr int capacity = 32;
    static constexpr int matrixCapacity = 10;
    static constexpr double minimumSize = 9;
    static constexpr double maximumSize = 96;
    static inline const QString recordKey = QStringLiteral("TaveloContrast");

    struct Entry {
        QUuid id;
        TvColor color;
        std::optional<QString> givenName; // borrowed from an open palette when the colour came in
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    enum class Role { text, ground };
    enum class Mode { pair, matrix, ladder };
    enum class Measure { wcag, apca };
    enum class Target { aa, aaa, parts };

    // A figure as the grids show it and its grade.
    struct Reading {
        QString written;
        Contrast::Grade grade = Contrast::Grade::below;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // The specimen face: the family member a browser would draw for the CSS weight.
    struct Face {
        QFont font;
        int weight = 400;           // the member's CSS weight, the weight actually drawn
        bool syntheticBold = false; // a browser would embolden it; the specimen is drawn without
        friend bool operator==(const Face&, const Face&) = default;
    };

    // The saved record under "TaveloContrast".
    struct Stored {
        QList<TvColor> colours;
        std::optional<qint64> text;
        std::optional<qint64> ground;
        double size = 16;
        qint64 weight = 400;
        QString specimen;
        QString target;
        bool wasOpen = false;
        std::optional<QString> mode;
        std::optional<QList<std::optional<QString>>> names;
        std::optional<QString> family;
        std::optional<bool> ladderFixesGround;
        std::optional<bool> matrixRowsAreText;
        friend bool operator==(const Stored&, const Stored&) = default;

        // Required: colours, size, weight, specimen, target, wasOpen. Any member
        // missing, null (when required) or of the wrong type fails the whole
        // record; unknown members are ignored.
        static std::optional<Stored> decode(const QByteArray& json);
        // Leaves out absent optionals. Never writes a number that is not finite:
        // such a colour component is written as the value its hex shows (0 or 1).
        [[nodiscard]] QJsonObject toJson() const;
    };

    // --- Seams filled by the application (tests fill them with doubles) -------

    // One workspace's hand-built palette, as the board searches it.
    struct OpenPalette {
        QUuid workspace;
        QList<TvColor> colours;      // the palette's swatches in order
        QList<QUuid> swatchIDs;      // parallel to colours
        QHash<QUuid, QString> names; // swatch names by swatch identity
    };
    struct WorkspaceSource {
        // The registered workspaces in window order.
        std::function<QList<OpenPalette>()> registered;
        // The workspace commands act on: the last key one if registered, else the front-most.
        std::function<std::optional<OpenPalette>()> current;
    };
    // The texts of the clear question; the answer is true for "Clear".
    struct Question {
        QString message;
        QString informative;
        QString confirm;
        QString cancel;
    };

    // Type-level: ownName and isLoose read it. Without a source no palette is open.
    static void setWorkspaceSource(WorkspaceSource source);
    // Shows a short notice in the key window. Without one, notices go nowhere.
    void setNoticeSink(std::function<void(const QString&)> sink);
    // The colours, their roles and the specimen, as one: what a step of the
    // undo history takes back and puts again.
    struct Layout {
        QList<Entry> entries;
        std::optional<QUuid> text;
        std::optional<QUuid> ground;
        QString specimen;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    // What the user did, as Edit > Undo names it.
    enum class Act { change, send, add, keep, goBack, remove, sort, swap, use, chooseText, chooseGround,
                     choosePair, clear, replace, reorder };
    // One thing the user did to the board: how it stood before and after,
    // its name, and the colour let go to make room with the notice that told it.
    struct Change {
        Layout before;
        Layout after;
        QString title;   // "Sort", "Removing Harbour Fog from Contrast"
        QString telling; // the same within a notice: "sort", "removing Harbour Fog from Contrast"
        std::optional<Entry> letGo;
        QString roomMessage;
    };
    // Told once per change of the colours, roles or specimen (see Edit), but
    // not of setLayout() or a restore. Without one, a colour let go to make
    // room is told through the notice sink alone.
    void setChangeSink(std::function<void(const Change&)> sink);

    // Everything the colours, roles and specimen go through while an Edit
    // lives is one change, told when the outermost ends (or at its finish())
    // and named by the outermost Edit whose act is not `change`. Each
    // operation outside an Edit is a change of its own.
    class Edit {
    public:
        Edit(ContrastBoard& board, Act act, const std::optional<Entry>& subject = std::nullopt);
        ~Edit() { finish(); }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        // Tells the change now, so a notice can offer its undo.
        void finish();

    private:
        ContrastBoard* m_board;
    };
    // What Edit > Undo calls an act; inNotice: as a notice tells it.
    [[nodiscard]] static QString title(Act act, const std::optional<Entry>& subject = std::nullopt,
                                       bool inNotice = false);

    [[nodiscard]] Layout layout() const;
    // Puts a layout in place as undo and redo do: told to no change sink.
    void setLayout(const Layout& layout);
    // `now` with what changed from `from` to `to` carried over, and all else
    // in `now` kept: colours `to` lacks leave, colours only `to` has come
    // back where they stood, recolourings, an order and the roles follow
    // where `now` still shows them as `from` had them. When `now` equals
    // `from` the result is `to`.
    [[nodiscard]] static Layout carried(const Layout& now, const Layout& from, const Layout& to);

    // Asks before clearing. Without one, clearAsking() never clears loose colours.
    void setClearQuestion(std::function<bool(const Question&)> ask);
    // Whether the Contrast window exists and is visible (not minimised), for "wasOpen".
    void setWindowShown(std::function<bool()> shown);
    // Whether the setting opensWith is "clean".
    void setOpensClean(std::function<bool()> clean);

    // defaults: where the record lives; nullptr means UserDefaults::shared().
    explicit ContrastBoard(UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    static ContrastBoard& shared();

    static const QString& defaultSpecimen();

    // --- Fields ----------------------------------------------------------------
    [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
    void setEntries(QList<Entry> entries);
    // The hex keys of the entries as of the last change of entries.
    [[nodiscard]] const QSet<QString>& heldHexes() const { return m_heldHexes; }
    [[nodiscard]] std::optional<QUuid> textID() const { return m_textID; }
    void setTextID(std::optional<QUuid> id);
    [[nodiscard]] std::optional<QUuid> groundID() const { return m_groundID; }
    void setGroundID(std::optional<QUuid> id);
    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] bool ladderFixesGround() const { return m_ladderFixesGround; }
    void setLadderFixesGround(bool value);
    [[nodiscard]] bool matrixRowsAreText() const { return m_matrixRowsAreText; }
    void setMatrixRowsAreText(bool value);
    [[nodiscard]] Measure measure() const { return m_measure; }
    void setMeasure(Measure measure);
    // The colour vision the Contrast window is drawn through; not saved.
    [[nodiscard]] Vision vision() const { return m_vision; }
    void setVision(Vision vision);
    // Specimen size in px, always within 9...96: a size out of range is held
    // to it, one that is not finite is ignored.
    [[nodiscard]] double size() const { return m_size; }
    void setSize(double size);
    // CSS weight; any whole number is kept.
    [[nodiscard]] int weight() const { return m_weight; }
    void setWeight(int weight);
    // None: the system face.
    [[nodiscard]] std::optional<QString> family() const { return m_family; }
    void setFamily(std::optional<QString> family);
    [[nodiscard]] const QString& specimen() const { return m_specimen; }
    void setSpecimen(const QString& specimen);
    [[nodiscard]] bool specimenEditRequested() const { return m_specimenEditRequested; }
    void setSpecimenEditRequested(bool value);
    [[nodiscard]] std::optional<QUuid> draggingEntry() const { return m_draggingEntry; }
    void setDraggingEntry(std::optional<QUuid> id);
    [[nodiscard]] bool wasOpenAtLastQuit() const { return m_wasOpenAtLastQuit; }
    void setWasOpenAtLastQuit(bool value);
    [[nodiscard]] Target target() const { return m_target; }
    void setTarget(Target target);

    // --- Entries and roles -----------------------------------------------------
    [[nodiscard]] std::optional<Entry> text() const;
    [[nodiscard]] std::optional<Entry> ground() const;
    // All entries when at most 10 are held, else the first 10.
    [[nodiscard]] QList<Entry> matrixEntries() const;

    // The entry holding the colour, appended when new. On a full board the
    // first entry without a role makes room, and a notice names it.
    Entry hold(const TvColor& color);
    // Holds the colour and gives it a free role (text first, then ground); none
    // when the board is full and the colour is not held. Never makes room.
    std::optional<Entry> send(const TvColor& color);
    // Gives the entry a new colour (its name is dropped), or, when another entry
    // holds that colour, removes it and passes its roles to that entry.
    void replace(const QUuid& id, const TvColor& color);
    // Removes the entry; a role it had passes to the last entry without the other role.
    void remove(const QUuid& id);
    // Moves the entry to the other's position (after it going forward, before it going back).
    void move(const QUuid& id, const QUuid& target);
    void exchange(const QUuid& a, const QUuid& b);
    // Empties the board and its roles, back to the pair view and the default specimen.
    void clear();
    // Clears; asks first when some colour is held in no open palette.
    void clearAsking();

    // --- Grading (WCAG 2 ratios for the specimen type) -------------------------
    [[nodiscard]] bool isLargeText() const;
    [[nodiscard]] Contrast::Grade mark(double ratio) const;
    [[nodiscard]] QString verdict(double ratio) const;
    [[nodiscard]] QString title(Target target) const;
    [[nodiscard]] QString typeDescription() const;
    // APCA grade of an Lc (sign ignored): 75 enhanced, 60 body, 45 large.
    [[nodiscard]] static Contrast::Grade apcaMark(double lc);
    // A WCAG ratio as figures show it: cut down (never rounded up) to two
    // decimals below 10 and one from 10 up, after a 1e-9 tolerance; no ":1".
    [[nodiscard]] static QString ratioFigure(double ratio);
    // The grids' figure and grade of a text on a ground in the current measure.
    [[nodiscard]] Reading reading(const TvColor& text, const TvColor& ground) const;

    // --- Ordering --------------------------------------------------------------
    // Whether 2 or more entries run from dark to light (equal neighbours in order).
    [[nodiscard]] bool isDarkToLight() const;
    // Stable sort by WCAG luminance; withinMatrix keeps the matrix's ten apart
    // from the rest. The previous order, or none when nothing moved.
    std::optional<QList<QUuid>> sortByLightness(bool lightestFirst, bool withinMatrix);
    // The given ids first (unknown ones skipped), then the others in their order.
    void restoreOrder(const QList<QUuid>& order);
    // Installed families in natural order ("Font 2" before "Font 10"), case
    // ignored, whatever the process locale; equal names keep the catalogue's order.
    [[nodiscard]] static QStringList families();

    // --- Names and loose colours ------------------------------------------------
    // The name a swatch of the same colour bears in an open palette, the
    // current workspace first; none when no palette names it.
    [[nodiscard]] static std::optional<QString> ownName(const TvColor& color);
    // True when no registered workspace's palette holds the colour.
    [[nodiscard]] static bool isLoose(const TvColor& color);
    // isLoose of each colour, in order, looking through the palettes once.
    [[nodiscard]] static QList<bool> areLoose(const QList<TvColor>& colors);
    // ownName, else the given name, else the colour-name list's name.
    [[nodiscard]] static QString displayName(const Entry& entry);

    // --- Face ------------------------------------------------------------------
    // The member of the family a browser picks for the CSS weight (the upright
    // members, else all); none when the family yields no usable member.
    [[nodiscard]] static std::optional<Face> face(const QString& family, double size, int weight);

    // --- Saved state -----------------------------------------------------------
    // Writes the record; called at quit.
    void captureForQuit();
    // Reads the record once per run (not when opening clean). Colours that
    // reached the board before are kept after the saved ones.
    void restoreIfNeeded();

signals:
    void entriesChanged();
    void heldHexesChanged();
    void textIDChanged();
    void groundIDChanged();
    void modeChanged();
    void ladderFixesGroundChanged();
    void matrixRowsAreTextChanged();
    void measureChanged();
    void visionChanged();
    void sizeChanged();
    void weightChanged();
    void familyChanged();
    void specimenChanged();
    void specimenEditRequestedChanged();
    void draggingEntryChanged();
    void wasOpenAtLastQuitChanged();
    void targetChanged();

private:
    [[nodiscard]] qsizetype indexOf(const QUuid& id) const;
    [[nodiscard]] std::optional<Entry> entryWith(const std::optional<QUuid>& id) const;
    Entry append(const TvColor& color);
    void notice(const QString& text) const;
    void apply(const Stored& stored);
    void beginEdit(const QString& title, const QString& telling, bool generic);
    void endEdit();

    // The change under way: nesting depth, how the board stood, its name.
    int m_editDepth = 0;
    int m_quiet = 0;
    Layout m_editBefore;
    QString m_editTitle;
    QString m_editTelling;
    bool m_editIsGeneric = false;
    std::optional<Entry> m_letGo;
    QString m_roomMessage;
    std::function<void(const Change&)> m_changed;

    UserDefaults* m_defaults;
    std::function<void(const QString&)> m_notice;
    std::function<bool(const Question&)> m_ask;
    std::function<bool()> m_windowShown;
    std::function<bool()> m_opensClean;

    QList<Entry> m_entries;
    QSet<QString> m_heldHexes;
    std::optional<QUuid> m_textID;
    std::optional<QUuid> m_groundID;
    Mode m_mode = Mode::pair;
    bool m_ladderFixesGround = true;
    bool m_matrixRowsAreText = true;
    Measure m_measure = Measure::wcag;
    Vision m_vision = Vision::typical;
    double m_size = 16;
    int m_weight = 400;
    std::optional<QString> m_family;
    QString m_specimen;
    bool m_specimenEditRequested = false;
    std::optional<QUuid> m_draggingEntry;
    bool m_hasRestored = false;
    bool m_wasOpenAtLastQuit = false;
    Target m_target = Target::aa;
};

size_t qHash(const ContrastBoard::Entry& entry, size_t seed = 0) noexcept;

template <> struct EnumCases<ContrastBoard::Mode> {
    static constexpr std::array<std::pair<ContrastBoard::Mode, std::string_view>, 3> cases{{
        {ContrastBoard::Mode::pair, "pair"},
        {ContrastBoard::Mode::matrix, "matrix"},
        {ContrastBoard::Mode::ladder, "ladder"},
    }};
};

template <> struct EnumCases<ContrastBoard::Measure> {
    static constexpr std::array<std::pair<ContrastBoard::Measure, std::string_view>, 2> cases{{
        {ContrastBoard::Measure::wcag, "wcag"},
        {ContrastBoard::Measure::apca, "apca"},
    }};
};

template <> struct EnumCases<ContrastBoard::Target> {
    static constexpr std::array<std::pair<ContrastBoard::Target, std::string_view>, 3> cases{{
        {ContrastBoard::Target::aa, "aa"},
        {ContrastBoard::Target::aaa, "aaa"},
        {ContrastBoard::Target::parts, "parts"},
    }};
};
