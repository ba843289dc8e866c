/*
 * Sets up a Bench with temporary settings and a stand-alone workspace registry, and connects both
 * to the shared services that the workspace models call. A test makes workspaces with palette(),
 * puts columns on the Bench with drop() or stage(), and gets each new column back through the
 * active selection. Changes to a workspace reach the columns when the provenance pass runs, either
 * through the reconcile hook or by a direct call. SetUp must run before the Bench is used, and
 * TearDown takes the shared pointer back before the registry is destroyed.
 */
#pragma once

// A headless Bench over real workspace models: the fixture's registered
// workspaces are the open ones, in the order they were made; notices and undo
// are captured by WorkspaceFixture.
#include "Bench/Bench.h"
#include "Bench/BenchStored.h"
#include "Bench/BenchWorkspaces.h"
#include "Workspace/WorkspaceFixture.h"

#include <QTemporaryDir>

#include <ostream>

// GoogleTest finds these functions by argument type and uses them to print values in failed
// comparisons.
inline void PrintTo(const BenchColumn& c, std::ostream* os)
{
    // Indexed by the number of the kind, so the order must follow the enumerators and a new kind
    // needs an entry here.
    static const char* kinds[] = {"paletteSwatch", "dormant", "staged", "derived"};
    *os << "BenchColumn(" << kinds[int(c.source.kind)] << ", " << c.color.r << ' ' << c.color.g << ' '
        << c.color.b << ' ' << c.color.a << ", "
        << (c.keptName ? c.keptName->toStdString() : std::string("no name")) << ')';
}

inline void PrintTo(const BenchSelection& s, std::ostream* os)
{
    *os << (s.isColumn() ? "column(" : "well(") << s.id.toString(QUuid::WithoutBraces).left(8).toStdString()
        << ')';
}

class BenchFixture : public WorkspaceFixture {
protected:
    // The registry as the Bench sees it: `registered` in order; the current
    // workspace is `currentID` when registered, else the first.
    class Registry final : public BenchWorkspaces {
    public:
        // Keeps only a reference and reads the fixture's list at each call, so workspaces opened
        // or closed later are seen without registering again.
        explicit Registry(BenchFixture& f) : m_f(f) {}
        [[nodiscard]] std::vector<AppState*> ordered() const override
        {
            // Plain pointers that own nothing; they hold only as long as the workspaces stay
            // registered.
            std::vector<AppState*> out;
            for (auto& state : m_f.registered)
                out.push_back(state.get());
            return out;
        }
        [[nodiscard]] AppState* current() const override
        {
            for (auto& state : m_f.registered) {
                if (m_f.currentID && state->id() == *m_f.currentID)
                    return state.get();
            }
            // Reached when no current id is set or when it names a workspace that has left the
            // registry; null only if none is open.
            return m_f.registered.empty() ? nullptr : m_f.registered.front().get();
        }

    private:
        BenchFixture& m_f;
    };

    // Members are destroyed in reverse order, so the Bench goes before the settings it points to,
    // and the settings before the folder with their file.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Bench> bench;
    Registry registry{*this};
    std::optional<QUuid> currentID;
    // Read by the hook at each call, so a test may change it after SetUp.
    QString opensWith = QStringLiteral("resume");

    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        bench = std::make_unique<Bench>(defaults.get());
        BenchWorkspaces::setShared(&registry);
        auto& s = WorkspaceServices::shared();
        // The wrapper counts the passes the models ask for; direct calls to the Bench are not
        // counted.
        s.reconcileBench = [this] {
            ++benchReconciles;
            bench->reconcileBenchProvenance();
        };
        // The pair holds copies, so a state captured for undo does not change along with the
        // Bench.
        s.benchState = [this] { return std::pair(bench->benchColumns(), bench->benchWells()); };
        s.benchActive = [this] { return bench->benchActive(); };
        s.setBenchState = [this](const std::vector<BenchColumn>& c, const std::vector<BenchWell>& w,
                                 const std::optional<BenchSelection>& active) {
            bench->restoreColumnsAndWells(c, w, active);
        };
        s.opensWith = [this] { return opensWith; };
    }

    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture and would dangle once the test
        // object is gone.
        BenchWorkspaces::setShared(nullptr);
        bench.reset();
        WorkspaceFixture::TearDown();
    }

    // A registered palette-building workspace showing a palette.
    AppState& palette(std::optional<QString> name, const std::vector<TvColor>& colours,
                      const std::vector<std::optional<QString>>& names = {})
    {
        AppState& state = make();
        show(state, std::move(name), colours, names);
        return state;
    }

    // Loads a palette into a workspace (new swatch identities).
    static void show(AppState& state, std::optional<QString> name, const std::vector<TvColor>& colours,
                     const std::vector<std::optional<QString>>& names = {})
    {
        // The ids are renewed after the colours are set, so a column tied to the former palette
        // finds no swatch of its own here, even if the colours are the same.
        state.setCustomPalette(colours);
        state.resetPaletteSwatchIDs();
        state.setPaletteNames(names);
        state.setCurrentPaletteName(std::move(name));
    }

    // Closes a workspace window: it leaves the registry.
    void close(AppState& state)
    {
        // Compared by address, so of several workspaces with the same palette name just this one
        // goes. Don't use the reference after the call.
        std::erase_if(registered, [&](const auto& s) { return s.get() == &state; });
        bench->reconcileBenchProvenance();
    }

    // Drops swatch `index` of a workspace on the Bench; the new column.
    BenchColumn drop(const AppState& state, qint64 index, std::optional<QUuid> before = std::nullopt)
    {
        // Neither list is checked, so the index must be valid for the colours and the ids alike.
        const auto i = std::size_t(index);
        SwatchDrag::Flight flight{
            state.customPalette()[i], std::nullopt,
            SwatchDrag::Flight::Origin::palette(state.id(), state.paletteSwatchIDs()[i])};
        bench->receive(flight, before);
        return activeColumn();
    }

    BenchColumn stage(const TvColor& color)
    {
        // A colour that is staged already brings its existing column forward, so the id returned
        // is not always new.
        bench->addStagedToBench(color);
        return activeColumn();
    }

    // Returns a copy. The failures are non-fatal because the fatal assertions need a function
    // returning void; without an active column the caller gets a default one and goes on.
    [[nodiscard]] BenchColumn activeColumn() const
    {
        const auto& active = bench->benchActive();
        EXPECT_TRUE(active && active->isColumn());
        for (const auto& c : bench->benchColumns()) {
            if (active && c.id == active->id)
                return c;
        }
        ADD_FAILURE() << "no active column";
        return {};
    }

    [[nodiscard]] BenchColumn columnAt(std::size_t i) const { return bench->benchColumns().at(i); }

    [[nodiscard]] std::vector<BenchColumn::Source::Kind> kinds() const
    {
        std::vector<BenchColumn::Source::Kind> out;
        for (const auto& c : bench->benchColumns())
            out.push_back(c.source.kind);
        return out;
    }

    // Columns staged from plain colours, left to right.
    std::vector<QUuid> stagedColumns(const std::vector<TvColor>& colours)
    {
        std::vector<QUuid> ids;
        for (const TvColor& c : colours)
            ids.push_back(stage(c).id);
        return ids;
    }

    // Turns channels of 0 to 255 into the 0 to 1 that TvColor takes; alpha is already in that
    // range and passes unchanged.
    static TvColor rgb(int r, int g, int b, double a = 1)
    {
        return TvColor(r / 255.0, g / 255.0, b / 255.0, a);
    }
};

using SourceKind = BenchColumn::Source::Kind;
