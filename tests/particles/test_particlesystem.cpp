/*
 * Checks how a particle system builds, numbers, resets, updates, draws and frees its particles,
 * and how its parameter registry matches, replaces and cuts names. The test particle appends an
 * event to a shared global log whenever it is reset, updated, rendered or destroyed, and the tests
 * compare that log with a literal expected sequence. Tests that care about one phase clear the log
 * after their setup, so earlier events do not count. Block lifetime is followed through a counter
 * that a tracked block raises in its destructor and that particles can sample while they die.
 */
#include <QScopeGuard>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

#include "particles/FireParticles.h"

namespace {

// What happened to which counting particle, in the order it happened.
struct TEvent {
    enum Kind { Reset, Update, Render, Destroyed } What;
    int Id;
    // Filled in for Reset events alone; the other kinds pass 0, so expected values for them must
    // hold 0 here too.
    std::size_t StoredParticles;  // size of the owner's list when it happened
    float Dt = 0.0f;
    int BlocksGone = 0;  // destructions of the watched blocks when it happened

    // Compares every field, the float exactly, so an expected Dt must be the same literal that was
    // handed to Update.
    bool operator==(const TEvent&) const = default;
};

// Global because particles are built inside AddParticles, where a test has no way to hand them a
// log of its own.
std::vector<TEvent> Events;
int ConstructedParticles = 0;
int ThrowOnConstruction = -1;  // index of the construction that fails, -1 for none
// While this is null, Destroyed events record 0 for BlocksGone.
const int* WatchedBlockDestructions = nullptr;

class TCountingParticle : public TParticle {
public:
    explicit TCountingParticle(TParticleSystem& owner)
        : TParticle(owner)
        , Id(ConstructedParticles)
    {
        // The check comes before the increment, so a failed construction uses up no id. The
        // destructor below does not run for an object whose constructor threw, so the failed
        // particle leaves no Destroyed event either.
        if (ConstructedParticles == ThrowOnConstruction)
            throw std::runtime_error("particle construction failed");
        ++ConstructedParticles;
    }
    ~TCountingParticle() override
    {
        // Passes 0 instead of asking the owner for its list size, because the owner may itself be
        // in the middle of destruction here.
        Events.push_back({TEvent::Destroyed, Id, 0, 0.0f,
                          WatchedBlockDestructions ? *WatchedBlockDestructions : 0});
    }

    void Reset() override
    {
        ++Resets;
        // The list size tells the two resets of a particle apart: it is still the old size while
        // the particle is being built and one larger once it has been stored.
        Events.push_back({TEvent::Reset, Id, Owner->Particles.size()});
    }
    void Update(float dt) override { Events.push_back({TEvent::Update, Id, 0, dt}); }
    void Render() override { Events.push_back({TEvent::Render, Id, 0}); }

    // Counts constructions across all systems in a test, so it equals the index in the list only
    // where a single system was filled.
    int Id;
    int Resets = 0;
};

const auto CountingParticle = ParticleClass<TCountingParticle>;

// A value block that notices being destroyed.
struct TTrackedBlock {
    // Keeps the caller's pointer, so the counter must outlive the block.
    explicit TTrackedBlock(int* destructions)
        : Destructions(destructions)
    {
    }
    ~TTrackedBlock() { ++*Destructions; }
    int* Destructions;
};

// Returns copies in log order, so order within one kind can still be checked.
std::vector<TEvent> EventsOf(TEvent::Kind kind)
{
    std::vector<TEvent> selected;
    for (const auto& event : Events)
        if (event.What == kind)
            selected.push_back(event);
    return selected;
}

// Ends each name with '|', the last one included, so that order, count and name boundaries all
// show in one comparison. Names are taken by their length and not up to a NUL.
QByteArray Names(const TParticleSystem& system)
{
    QByteArray names;
    for (const auto& entry : system.Parameters)
        names += QByteArray(entry.NameView().data(), qsizetype(entry.NameView().size())) + '|';
    return names;
}

}  // namespace

// Qt Test runs each private slot as a test, except that init is a hook and nameComparison_data
// supplies the rows for nameComparison.
class TestParticleSystem : public QObject {
    Q_OBJECT

private slots:
    void init();

    void newSystemRegistersItsRotation();
    void nameComparison_data();
    void nameComparison();
    void setParameterReplacesOrAppends();
    void longNamesAreCut();
    void addParticlesReturnsFirstIndex();
    void everyParticleResetTwiceInOrder();
    void addParticlesRejectsInvalidCounts();
    void addParticlesFailingMidwayChangesNothing();
    void updateAndRenderVisitInIndexOrder();
    void destructorFreesParticlesNotRegisteredBlocks();
    void keptBlocksLiveAsLongAsTheSystem();
};

// Runs before every test and every data row. Resetting the construction counter is what lets the
// tests write ids starting from 0, and clearing the log drops Destroyed events left by systems
// that died at the end of the previous test.
void TestParticleSystem::init()
{
    Events.clear();
    ConstructedParticles = 0;
    ThrowOnConstruction = -1;
    WatchedBlockDestructions = nullptr;
}

void TestParticleSystem::newSystemRegistersItsRotation()
{
    TParticleSystem system;
    QVERIFY(system.Particles.empty());
    QCOMPARE(system.Parameters.size(), std::size_t{1});
    QCOMPARE(system.Parameters[0].NameView(), std::string_view("Rotation"));
    QCOMPARE(system.Parameters[0].Value, static_cast<void*>(&system.Rotation));
    QCOMPARE(system.GetParameter("Rotation"), static_cast<void*>(&system.Rotation));
    QCOMPARE(system.GetParameter("rotation"), static_cast<void*>(&system.Rotation));
    QCOMPARE(system.GetParameter("ROTATION"), static_cast<void*>(&system.Rotation));
    QCOMPARE(system.Rotation.x, 0.0f);
    QCOMPARE(system.Rotation.y, 0.0f);
    QCOMPARE(system.Rotation.z, 0.0f);
    QCOMPARE(system.Rotation.w, 0.0f);

    // Each system points at its own field, not at a shared one.
    TParticleSystem other;
    QCOMPARE(other.GetParameter("Rotation"), static_cast<void*>(&other.Rotation));
    QVERIFY(other.GetParameter("Rotation") != system.GetParameter("Rotation"));
}

void TestParticleSystem::nameComparison_data()
{
    QTest::addColumn<QByteArray>("registered");
    QTest::addColumn<QByteArray>("looked");
    QTest::addColumn<bool>("found");

    // In each row the first name is registered, the second is looked up, and the flag says whether
    // they must match.
    QTest::newRow("same") << QByteArray("Origin") << QByteArray("Origin") << true;
    QTest::newRow("upper") << QByteArray("Origin") << QByteArray("ORIGIN") << true;
    QTest::newRow("lower") << QByteArray("PLifeVar") << QByteArray("plifevar") << true;
    QTest::newRow("digits exact") << QByteArray("abc1") << QByteArray("ABC1") << true;
    QTest::newRow("prefix") << QByteArray("PLifeVar") << QByteArray("PLife") << false;
    QTest::newRow("longer") << QByteArray("PLife") << QByteArray("PLifeVar") << false;
    QTest::newRow("trailing space") << QByteArray("Origin") << QByteArray("Origin ") << false;
    QTest::newRow("empty") << QByteArray("") << QByteArray("") << true;
    // Characters 0x20 apart that are not letters a-z / A-Z must not fold.
    QTest::newRow("@ and backquote") << QByteArray("@") << QByteArray("`") << false;
    QTest::newRow("[ and {") << QByteArray("x[") << QByteArray("X{") << false;
    // 0xC4 and 0xE4 are also 0x20 apart, so folding by flipping that bit, or by a Windows-1252
    // locale, would wrongly match them.
    QTest::newRow("Windows-1252 umlauts")
        << QByteArray("\xC4nderung") << QByteArray("\xE4nderung") << false;
    // The high byte is identical on both sides while the ASCII letters after it still fold.
    QTest::newRow("high byte exact")
        << QByteArray("\xC4nderung") << QByteArray("\xC4NDERUNG") << true;
    // The explicit length is needed because the constructor without one would stop at the NUL and
    // leave just "a".
    QTest::newRow("embedded NUL") << QByteArray("a\0b", 3) << QByteArray("A\0B", 3) << true;
    QTest::newRow("embedded NUL vs shorter") << QByteArray("a\0b", 3) << QByteArray("a") << false;
}

void TestParticleSystem::nameComparison()
{
    QFETCH(QByteArray, registered);
    QFETCH(QByteArray, looked);
    QFETCH(bool, found);

    TParticleSystem system;
    float block = 1.0f;
    // The view is built with its size so that a NUL inside the name reaches the system.
    system.SetParameter(std::string_view(registered.constData(), std::size_t(registered.size())),
                        &block);
    const std::string_view lookup(looked.constData(), std::size_t(looked.size()));
    QCOMPARE(system.GetParameter(lookup), found ? static_cast<void*>(&block) : nullptr);

    // Setting under the looked-up name replaces exactly when the lookup finds the entry.
    float other = 2.0f;
    system.SetParameter(lookup, &other);
    QCOMPARE(system.Parameters.size(), found ? std::size_t{2} : std::size_t{3});
    // Index 0 is the system's own Rotation, so the test's entry sits at 1. On a match its value is
    // overwritten; otherwise it keeps the first block and the new entry lands at 2.
    QCOMPARE(system.Parameters[1].Value, found ? static_cast<void*>(&other) : &block);
}

void TestParticleSystem::setParameterReplacesOrAppends()
{
    TParticleSystem system;
    float first = 1.0f, second = 2.0f, third = 3.0f;
    system.SetParameter("FlameRadius", &first);
    system.SetParameter("PLife", &third);
    // Differs from the first name in case alone, so it replaces that value in place: the entry
    // keeps its position and its original spelling, as the name list below shows.
    system.SetParameter("FLAMERADIUS", &second);

    QCOMPARE(Names(system), QByteArray("Rotation|FlameRadius|PLife|"));
    QCOMPARE(system.GetParameter("flameradius"), static_cast<void*>(&second));
    QCOMPARE(system.GetParameter("PLife"), static_cast<void*>(&third));
    QCOMPARE(system.GetParameter("Origin"), nullptr);

    // A null value is stored like any other pointer: the entry stays, lookups give null.
    system.SetParameter("PLife", nullptr);
    QCOMPARE(system.Parameters.size(), std::size_t{3});
    // A null result therefore does not tell a missing name from one registered with null; the
    // entry count above does.
    QCOMPARE(system.GetParameter("PLife"), nullptr);
}

void TestParticleSystem::longNamesAreCut()
{
    TParticleSystem system;
    const std::string fullName = "AVeryLongParameterName";  // 22 characters
    // Gives "AVeryLongParame", the part of the name that the registry keeps.
    const std::string cut = fullName.substr(0, 15);
    float first = 1.0f, second = 2.0f, exact = 3.0f, exactAgain = 4.0f;

    system.SetParameter(fullName, &first);
    QCOMPARE(system.Parameters.back().NameView(), std::string_view(cut));
    // The name being looked up is not cut, so 22 characters are compared with the stored 15 and
    // differ.
    QCOMPARE(system.GetParameter(fullName), nullptr);
    QCOMPARE(system.GetParameter(cut), static_cast<void*>(&first));
    QCOMPARE(system.GetParameter("AVERYLONGPARAME"), static_cast<void*>(&first));

    // The full name matches nothing, so it appends again; the first entry still wins.
    system.SetParameter(fullName, &second);
    QCOMPARE(system.Parameters.size(), std::size_t{3});
    QCOMPARE(system.Parameters[2].NameView(), std::string_view(cut));
    QCOMPARE(system.GetParameter(cut), static_cast<void*>(&first));

    // Exactly 15 characters are kept whole and found again.
    system.SetParameter("ExactlyFifteen!", &exact);
    QCOMPARE(system.Parameters.back().NameView(), std::string_view("ExactlyFifteen!"));
    system.SetParameter("exactlyfifteen!", &exactAgain);
    // Rotation, the two cut entries and this one: the second call found the 15-character name and
    // replaced its value instead of appending a fifth entry.
    QCOMPARE(system.Parameters.size(), std::size_t{4});
    QCOMPARE(system.GetParameter("ExactlyFifteen!"), static_cast<void*>(&exactAgain));
}

void TestParticleSystem::addParticlesReturnsFirstIndex()
{
    TParticleSystem system;
    // Adding none returns the index the next particle would get, which is the current list size: 0
    // here, 510 further down.
    QCOMPARE(system.AddParticles(CountingParticle, 0), 0);
    QVERIFY(system.Particles.empty());
    QCOMPARE(system.AddParticles(CountingParticle, 500), 0);
    QCOMPARE(system.AddParticles(CountingParticle, 10), 500);
    QCOMPARE(system.AddParticles(CountingParticle, 0), 510);
    QCOMPARE(system.Particles.size(), std::size_t{510});
    QCOMPARE(ConstructedParticles, 510);
    for (std::size_t i = 0; i < system.Particles.size(); ++i) {
        QCOMPARE(system.Particles[i]->Owner, &system);
        // Ids follow construction order, so id equal to index shows that both batches were stored
        // in the order they were built.
        QCOMPARE(static_cast<TCountingParticle&>(*system.Particles[i]).Id, int(i));
    }

    // Update and Render on an empty system have nothing to visit.
    TParticleSystem empty;
    empty.Update(0.1f);
    empty.Render();
    // The log still holds the Reset events of the 510 particles above, so it is filtered by kind
    // instead of being checked for emptiness.
    QVERIFY(EventsOf(TEvent::Update).empty());
    QVERIFY(EventsOf(TEvent::Render).empty());
}

void TestParticleSystem::everyParticleResetTwiceInOrder()
{
    TParticleSystem system;
    system.AddParticles(CountingParticle, 2);
    // Drops the resets of particles 0 and 1, leaving those of the second batch, whose ids start at
    // 2.
    Events.clear();
    system.AddParticles(CountingParticle, 3);

    // Each particle: once as it is built (not yet in the list), once more after it has been
    // stored at its index; particle by particle, in ascending order.
    const std::vector<TEvent> expected{
        {TEvent::Reset, 2, 2}, {TEvent::Reset, 2, 3}, {TEvent::Reset, 3, 3},
        {TEvent::Reset, 3, 4}, {TEvent::Reset, 4, 4}, {TEvent::Reset, 4, 5},
    };
    QCOMPARE(Events, expected);
    for (const auto& particle : system.Particles)
        QCOMPARE(static_cast<TCountingParticle&>(*particle).Resets, 2);
}

void TestParticleSystem::addParticlesRejectsInvalidCounts()
{
    TParticleSystem system;
    system.AddParticles(CountingParticle, 3);
    Events.clear();
    // Taken before the rejected calls so that the registry can be shown unchanged after them.
    const auto registry = Names(system);

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, system.AddParticles(CountingParticle, -1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             system.AddParticles(CountingParticle, INT32_MIN));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, system.AddParticles(nullptr, 1));
    // More than a 32-bit index can reach: refused before anything is built.
    QVERIFY_THROWS_EXCEPTION(std::length_error, system.AddParticles(CountingParticle, INT32_MAX));
    QCOMPARE(system.Particles.size(), std::size_t{3});
    QCOMPARE(ConstructedParticles, 3);
    QVERIFY(Events.empty());
    QCOMPARE(Names(system), registry);
}

void TestParticleSystem::addParticlesFailingMidwayChangesNothing()
{
    TParticleSystem system;
    system.AddParticles(CountingParticle, 2);
    Events.clear();

    // Ids 0 and 1 exist already, so the batch would take 2 to 6: 2 and 3 are built and the attempt
    // at 4 throws.
    ThrowOnConstruction = 4;  // the third of the next five
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, system.AddParticles(CountingParticle, 5));
    QCOMPARE(system.Particles.size(), std::size_t{2});
    // The two built before the failure are destroyed again, nothing else is touched.
    QCOMPARE(EventsOf(TEvent::Destroyed),
             (std::vector<TEvent>{{TEvent::Destroyed, 2, 0}, {TEvent::Destroyed, 3, 0}}));
    QCOMPARE(static_cast<TCountingParticle&>(*system.Particles[1]).Id, 1);

    ThrowOnConstruction = -1;
    // Returns 2, so the failed batch left no gap in the indices and the system can still be used.
    QCOMPARE(system.AddParticles(CountingParticle, 1), 2);
}

void TestParticleSystem::updateAndRenderVisitInIndexOrder()
{
    TParticleSystem system;
    system.AddParticles(CountingParticle, 3);
    // Removes the Reset events from building, so the log starts with the first Update.
    Events.clear();

    system.Update(0.25f);
    system.Render();
    system.Update(0.05f);
    // Each call goes through all particles before the next call starts, and every particle
    // receives the time step unchanged.
    const std::vector<TEvent> expected{
        {TEvent::Update, 0, 0, 0.25f}, {TEvent::Update, 1, 0, 0.25f}, {TEvent::Update, 2, 0, 0.25f},
        {TEvent::Render, 0, 0},        {TEvent::Render, 1, 0},        {TEvent::Render, 2, 0},
        {TEvent::Update, 0, 0, 0.05f}, {TEvent::Update, 1, 0, 0.05f}, {TEvent::Update, 2, 0, 0.05f},
    };
    QCOMPARE(Events, expected);
}

void TestParticleSystem::destructorFreesParticlesNotRegisteredBlocks()
{
    int blockDestructions = 0;
    // Owned by the test, so if the system freed it as well the counter would already be raised
    // before the reset at the end.
    auto heapBlock = std::make_unique<TTrackedBlock>(&blockDestructions);
    float stackBlock = 5.0f;  // freeing this would crash under any allocator
    {
        TParticleSystem system;
        system.AddParticles(CountingParticle, 4);
        system.SetParameter("Heap", heapBlock.get());
        system.SetParameter("Stack", &stackBlock);
        Events.clear();
    }
    // Particles must go in ascending index order. BlocksGone stays 0 because no counter is being
    // watched in this test.
    QCOMPARE(EventsOf(TEvent::Destroyed), (std::vector<TEvent>{{TEvent::Destroyed, 0, 0},
                                                               {TEvent::Destroyed, 1, 0},
                                                               {TEvent::Destroyed, 2, 0},
                                                               {TEvent::Destroyed, 3, 0}}));
    QCOMPARE(blockDestructions, 0);
    QCOMPARE(stackBlock, 5.0f);
    // Shows that the block was still alive and that its counter works: 0 before, 1 after.
    heapBlock.reset();
    QCOMPARE(blockDestructions, 1);
}

void TestParticleSystem::keptBlocksLiveAsLongAsTheSystem()
{
    int destructions = 0;
    WatchedBlockDestructions = &destructions;
    // A failing QCOMPARE returns early, so the pointer is cleared by a guard; otherwise it would
    // be left pointing at a dead local. The system lives in the inner scope and is destroyed
    // before the guard runs, so its particles can still read the counter.
    const auto unwatch = qScopeGuard([] { WatchedBlockDestructions = nullptr; });
    {
        TParticleSystem system;
        // Ownership passes to the system, and the returned pointer keeps the block's type. Keeping
        // a block does not register it, hence the separate SetParameter call.
        auto* kept = system.KeepBlock(std::make_unique<TTrackedBlock>(&destructions));
        system.SetParameter("Kept", kept);
        system.AddParticles(CountingParticle, 100);  // growing the particle list moves nothing kept
        // A second block of an unrelated type, to show that one kept block does not displace
        // another.
        system.KeepBlock(std::make_unique<int>(7));
        QCOMPARE(system.GetParameter("Kept"), static_cast<void*>(kept));
        QCOMPARE(kept->Destructions, &destructions);
        QCOMPARE(destructions, 0);
    }
    // Exactly one destruction: the system freed the block when it died, and did so once although
    // the block was also registered as a parameter.
    QCOMPARE(destructions, 1);
    // Every particle went while the kept blocks were still there to be read.
    const auto destroyed = EventsOf(TEvent::Destroyed);
    // Makes sure that the loop below really checks all 100 particles and does not pass on an empty
    // list.
    QCOMPARE(destroyed.size(), std::size_t{100});
    for (const auto& event : destroyed)
        QCOMPARE(event.BlocksGone, 0);
}

// Generates a main without an application object, which these tests do not need. The moc include
// after it is required because a class with Q_OBJECT is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestParticleSystem)
#include "test_particlesystem.moc"
