// The flame's registry as a learner reads and changes it: the listing, writes that reach the
// discs where they read the registry, refusals that change nothing, and the reset.

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "particles/FireRegistry.h"
#include "scene/Fire.h"
#include "tests/support/GLTestContext.h"

namespace {

using TListing = std::vector<std::pair<std::string, std::string>>;

// Flattens the registry into name and value strings of its own, so a listing taken before a write
// stays as it was and can be compared with one taken after it. The comparison is of whole vectors,
// so the order of the entries counts as well as their values.
TListing Listing(const TParticleSystem& flame, TNumberNotation notation = TNumberNotation::Point)
{
    TListing listing;
    for (const TRegistryEntry& entry : ListFireRegistry(flame, notation))
        listing.emplace_back(entry.Name, entry.Value);
    return listing;
}

// What a newly created flame lists in point notation, in the order of registration. The reset must
// lead back to exactly this, so a changed start value or a newly registered parameter has to be
// entered here too.
const TListing StartListing{
    {"Rotation", "0, 0, 0"},  {"FlameRadius", "5"},  {"PLife", "3"},
    {"PLifeVar", "1"},        {"Origin", "0, 0, 0"}, {"MinSpeeds", "-3, 0.5, -3"},
    {"MaxSpeeds", "3, 7, 3"}, {"ParticleRes", "9"},
};

// The cast is unchecked: it holds because a flame's particles are TFireParticle objects. The slot
// is not checked either and must be below Particles.size().
const TFireParticle& Disc(const TParticleSystem& flame, std::size_t slot)
{
    return static_cast<const TFireParticle&>(*flame.Particles[slot]);
}

// In a view wide enough for the whole flame.
int TrianglesDrawn(TParticleSystem& flame)
{
    // Needs a current OpenGL context. Both matrices are overwritten and not restored, and
    // model-view stays the current matrix mode.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Feedback reports only what survives clipping, so a disc outside this box would be missing
    // from the count. The identity model-view below leaves the flame's origin in the middle of the
    // box.
    glOrtho(-50.0, 50.0, -50.0, 50.0, -50.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    int triangles = 0;
    // In feedback mode each triangle of a disc's fan comes back as one polygon token, so a single
    // disc of nine edges counts 9. Other tokens add nothing.
    for (const TFeedbackPrimitive& primitive : CaptureFeedback([&] { flame.Render(); }))
        triangles += primitive.Token == GL_POLYGON_TOKEN ? 1 : 0;
    return triangles;
}

}  // namespace

// Each test builds its own flame, so a value written in one is not found in the next. A slot
// ending in _data fills the table for the slot of the same name, which Qt Test then runs once per
// row. SetFireParameter answers with an optional refusal, empty when the value was taken, which is
// why successful writes are checked with a negation.
class TestFireRegistry : public QObject {
    Q_OBJECT

private slots:
    void listsTheRegistryAsTheFlameHoldsIt()
    {
        const auto flame = CreateColdFireSystem();
        QCOMPARE(Listing(*flame), StartListing);
    }

    // The page's notation, written and read back: every value as listed is taken again as it
    // stands, and ranges and refusals say their numbers with the decimal comma too.
    void writesWithTheDecimalCommaWhereAskedTo()
    {
        const auto flame = CreateColdFireSystem();
        // These two writes put fractions and a negative number into the registry, so that the
        // listing has decimal commas to show: 0.25 becomes "0,25".
        QVERIFY(!SetFireParameter(*flame, "PLifeVar", "0.25"));
        QVERIFY(!SetFireParameter(*flame, "Origin", "-1.5 0 2.75"));
        const TListing listed = Listing(*flame, TNumberNotation::Comma);
        // With the comma taken as decimal sign, the parts of a vector are separated by semicolons;
        // otherwise "-1,5, 0, 2,75" could not be told apart again.
        const TListing expected{
            {"Rotation", "0; 0; 0"},  {"FlameRadius", "5"},        {"PLife", "3"},
            {"PLifeVar", "0,25"},     {"Origin", "-1,5; 0; 2,75"}, {"MinSpeeds", "-3; 0,5; -3"},
            {"MaxSpeeds", "3; 7; 3"}, {"ParticleRes", "9"},
        };
        QCOMPARE(listed, expected);
        const TListing before = Listing(*flame);
        // No notation is passed here: reading takes the decimal comma without it. The argument
        // decides how a refusal writes its numbers, as the range below shows.
        for (const auto& [name, text] : listed)
            QVERIFY2(!SetFireParameter(*flame, name, text), name.c_str());
        QCOMPARE(Listing(*flame), before);

        const TFireParameter& life = *FindFireParameter("PLife");
        QCOMPARE(FireParameterRange(life, TNumberNotation::Comma), std::string("0,05 bis 1000"));
        QCOMPARE(FireParameterRange(life), std::string("0.05 bis 1000"));
        const auto refusal = SetFireParameter(*flame, "PLife", "0", TNumberNotation::Comma);
        // QVERIFY leaves the test on failure, so the refusal is not dereferenced when it is empty.
        QVERIFY(refusal);
        // The ß is one byte in the refusal and two in this literal, so each side is decoded in its
        // own way before they are compared.
        QCOMPARE(QString::fromLatin1(refusal->c_str()),
                 QString::fromUtf8("Außerhalb des Bereichs 0,05 bis 1000"));
        // The check takes no flame, only name and text, and must give the very answer the write
        // gives.
        QCOMPARE(CheckFireParameter("PLife", "0", TNumberNotation::Comma), refusal);
    }

    // Each parameter says what it does and what it is measured in, and every entry of the
    // flame's registry is one the description knows.
    void describesEveryParameter()
    {
        const auto flame = CreateColdFireSystem();
        for (const TRegistryEntry& entry : ListFireRegistry(*flame)) {
            const TFireParameter* parameter = entry.Parameter;
            // Compares addresses: the entry has to point at the same description the lookup by
            // name finds. Two null pointers would pass as well, so the next check tests for null
            // before it reads the texts.
            QCOMPARE(parameter, FindFireParameter(entry.Name));
            QVERIFY2(parameter && !parameter->Purpose.empty() && !parameter->Unit.empty(),
                     entry.Name.c_str());
        }
    }

    // The columns are the parameter's name, the text as typed and the value as then listed in
    // point notation.
    void writes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("listed");
        QTest::newRow("number") << "PLife"
                                << "4.5"
                                << "4.5";
        QTest::newRow("name without case") << "plife"
                                           << "+7"
                                           << "7";
        // This row and the next one write the ends of a range, which belong to it: 0.05 is the
        // least life, 100 the largest radius.
        QTest::newRow("least") << "PLife"
                               << "0.05"
                               << "0.05";
        QTest::newRow("most") << "FlameRadius"
                              << "100"
                              << "100";
        QTest::newRow("whole") << "ParticleRes"
                               << "12"
                               << "12";
        // Without a semicolon the commas separate the numbers, so this reads as 1, -2 and 3.5.
        QTest::newRow("vector, commas") << "Origin"
                                        << "1,-2,3.5"
                                        << "1, -2, 3.5";
        QTest::newRow("vector, blanks") << "MaxSpeeds"
                                        << " 4 8  2 "
                                        << "4, 8, 2";
        QTest::newRow("rotation") << "Rotation"
                                  << "0, -360, 90"
                                  << "0, -360, 90";
        // The page's notation, which its German texts write.
        QTest::newRow("decimal comma") << "PLife"
                                       << " 2,5 "
                                       << "2.5";
        QTest::newRow("decimal comma, no leading digit") << "PLifeVar"
                                                         << ",5"
                                                         << "0.5";
        // A semicolon makes the commas decimal: the text gives -1.5, 0.25 and 3, not five numbers.
        QTest::newRow("vector, semicolons") << "MinSpeeds"
                                            << "-1,5;0,25 ; 3"
                                            << "-1.5, 0.25, 3";
        QTest::newRow("vector, semicolons and points") << "Origin"
                                                       << "0.5; 1; -2"
                                                       << "0.5, 1, -2";
    }
    // The value lands in the very block the registry points at, which the discs read.
    void writes()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, listed);
        const auto flame = CreateColdFireSystem();
        // Taken before the write, to show afterwards that the value was changed in place. Readers
        // that hold this address would miss a value put into a new block.
        const void* block = flame->GetParameter(name.toStdString());

        const auto refusal = SetFireParameter(*flame, name.toStdString(), text.toStdString());
        QVERIFY2(!refusal, refusal ? refusal->c_str() : "");
        QCOMPARE(flame->GetParameter(name.toStdString()), block);

        bool found = false;
        for (const auto& [entry, value] : Listing(*flame)) {
            // The row may spell the name in another case, as "plife" does, so the names are not
            // compared exactly.
            if (SameParameterName(entry, name.toStdString())) {
                QCOMPARE(QString::fromStdString(value), listed);
                found = true;
            }
        }
        // Without this a listing that lacks the entry would pass, as the loop would have compared
        // nothing.
        QVERIFY(found);
        // Reads the memory itself and not only the listing's text. The cast to float fits the
        // block of "PLife"; other parameters hold vectors or a whole number.
        if (name.compare("PLife", Qt::CaseInsensitive) == 0)
            QCOMPARE(*static_cast<const float*>(block), listed.toFloat());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const QString noNumber = "Kein Zahlenwert";
        const QString threeNumbers = "Drei Zahlenwerte erwartet";
        QTest::newRow("word") << "PLife"
                              << "viel" << noNumber;
        QTest::newRow("empty") << "PLife"
                               << "" << noNumber;
        // One comma can be a decimal sign, two cannot, so this is refused as several numbers and
        // not as an unreadable one.
        QTest::newRow("two numbers by a comma") << "PLife"
                                                << "2,5,1"
                                                << "Ein einzelner Zahlenwert erwartet";
        QTest::newRow("a comma and a point") << "PLife"
                                             << "2,5.1"
                                             << "Ein einzelner Zahlenwert erwartet";
        QTest::newRow("two numbers between semicolons") << "FlameRadius"
                                                        << "1,5; 2"
                                                        << "Ein einzelner Zahlenwert erwartet";
        QTest::newRow("trailing letters") << "FlameRadius"
                                          << "5m" << noNumber;
        // Common number parsers accept "nan" and "inf" as floating-point values, so these two rows
        // make sure they are refused as no number.
        QTest::newRow("not a number") << "PLife"
                                      << "nan" << noNumber;
        QTest::newRow("infinite") << "PLifeVar"
                                  << "inf" << noNumber;
        QTest::newRow("no life") << "PLife"
                                 << "0"
                                 << QString::fromUtf8("Außerhalb des Bereichs 0.05 bis 1000");
        QTest::newRow("negative life")
            << "PLife"
            << "-1" << QString::fromUtf8("Außerhalb des Bereichs 0.05 bis 1000");
        QTest::newRow("negative variation")
            << "PLifeVar"
            << "-0.5" << QString::fromUtf8("Außerhalb des Bereichs 0 bis 1000");
        QTest::newRow("radius too large")
            << "FlameRadius"
            << "100.5" << QString::fromUtf8("Außerhalb des Bereichs 0 bis 100");
        QTest::newRow("too few edges")
            << "ParticleRes"
            << "2" << QString::fromUtf8("Außerhalb des Bereichs 3 bis 100");
        // 3e9 is beyond the largest 32-bit integer, 2147483647, and the edge count is kept in 32
        // bits. The refusal must name the range, not come from a wrapped value.
        QTest::newRow("overflowing edges")
            << "ParticleRes"
            << "3e9" << QString::fromUtf8("Außerhalb des Bereichs 3 bis 100");
        // 7.5 lies within 3 to 100, so only the demand for a whole number can refuse it.
        QTest::newRow("part of an edge") << "ParticleRes"
                                         << "7.5"
                                         << "Keine ganze Zahl";
        QTest::newRow("two of three") << "Origin"
                                      << "1, 2" << threeNumbers;
        QTest::newRow("a word among three") << "MinSpeeds"
                                            << "1, x, 2" << threeNumbers;
        // Without semicolons a comma parts numbers: four of them, not 0.5 and two more.
        QTest::newRow("decimal comma among commas") << "Origin"
                                                    << "0,5 1 2" << threeNumbers;
        // The last semicolon opens a fourth, empty part, so the text does not count as three
        // numbers.
        QTest::newRow("semicolon left over") << "Origin"
                                             << "1; 2; 3;" << threeNumbers;
        QTest::newRow("two of three, semicolons") << "Origin"
                                                  << "1; 2" << threeNumbers;
        // The first two numbers are in range, yet they must not be written either: a vector is
        // taken whole or not at all.
        QTest::newRow("one of three too far")
            << "MaxSpeeds"
            << "1, 2, 101" << QString::fromUtf8("Außerhalb des Bereichs -100 bis 100");
        QTest::newRow("more than a turn")
            << "Rotation"
            << "0, 361, 0" << QString::fromUtf8("Außerhalb des Bereichs -360 bis 360");
        QTest::newRow("unknown name") << "Hitze"
                                      << "1"
                                      << "Kein Parameter der Flamme";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const auto flame = CreateColdFireSystem();
        const TListing before = Listing(*flame);
        // The count is compared too, because an unknown name must not register a new entry.
        const std::size_t entries = flame->Parameters.size();

        const auto answer = SetFireParameter(*flame, name.toStdString(), text.toStdString());
        QVERIFY(answer.has_value());
        // The program's texts are Latin-1, as its fonts are.
        QCOMPARE(QString::fromLatin1(answer->c_str()), refusal);
        QCOMPARE(Listing(*flame), before);
        QCOMPARE(flame->Parameters.size(), entries);
    }

    // Back to the start-up values, in the same blocks, so the discs go on reading them.
    void resetRestoresTheStartValuesInPlace()
    {
        const auto flame = CreateColdFireSystem();
        const void* life = flame->GetParameter("PLife");
        // The four writes cover a float, a vector, a whole number and "Rotation", whose value lies
        // in the system itself and not in a cell of the flame.
        for (const auto& [name, text] : TListing{{"PLife", "9"},
                                                 {"Origin", "1, 1, 1"},
                                                 {"ParticleRes", "40"},
                                                 {"Rotation", "10, 20, 30"}})
            QVERIFY(!SetFireParameter(*flame, name, text));
        // Proves that the writes changed something; otherwise a reset that does nothing would
        // pass.
        QVERIFY(Listing(*flame) != StartListing);

        ResetFireRegistry(*flame);
        QCOMPARE(Listing(*flame), StartListing);
        QCOMPARE(flame->GetParameter("PLife"), life);
        QCOMPARE(flame->Rotation.y, 0.0f);
    }

    // A longer life reaches the discs born after the change and no other: the ones alive keep
    // the life they were born with.
    void longerLifeReachesOnlyDiscsBornAfterTheChange()
    {
        // Must exist before the flame, since creating it already draws random numbers for the
        // births and the warm-up.
        TSeededRandomSource random(28);
        const auto flame = CreateFireSystem();
        std::vector<float> bornWith;
        for (std::size_t slot = 0; slot < flame->Particles.size(); ++slot) {
            const float total = Disc(*flame, slot).TotalLife;
            QVERIFY(total >= 2.0f && total <= 4.0f);
            bornWith.push_back(total);
        }

        // With the variation of 1 a new life lasts 19 to 21, far from the old 2 to 4, so TotalLife
        // alone tells when a disc was born.
        QVERIFY(!SetFireParameter(*flame, "PLife", "20"));
        int reborn = 0;
        int kept = 0;
        // One second: some discs die (a life is 2 to 4), most live on.
        for (int tick = 0; tick < 20; ++tick)
            flame->Update(FireTickStep);
        for (std::size_t slot = 0; slot < flame->Particles.size(); ++slot) {
            const float total = Disc(*flame, slot).TotalLife;
            // Exact comparison is right here: ageing lowers Life, while TotalLife is set only at
            // birth.
            if (total == bornWith[slot]) {
                ++kept;
            } else {
                QVERIFY2(total >= 19.0f && total <= 21.0f, qPrintable(QString::number(total)));
                ++reborn;
            }
        }
        // Both counts must be above zero, or one half of the claim would go untested. This relies
        // on the warm-up having spread the ages of the discs.
        QVERIFY(reborn > 0);
        QVERIFY(kept > 0);
    }

    // The drawing reads its edges from the registry each time it draws.
    void edgesReachTheNextDrawing()
    {
        // Declared first, so that the context is current for the drawing and outlives the flame.
        TGLTestContext context;
        QVERIFY(context.IsValid());
        TSeededRandomSource random(28);
        const auto flame = CreateFireSystem();
        // With one disc left the number of triangles equals its number of edges, 9 at the start
        // and 24 after the write.
        KeepFirstFireDiscs(*flame, 1);
        QCOMPARE(TrianglesDrawn(*flame), 9);
        QVERIFY(!SetFireParameter(*flame, "ParticleRes", "24"));
        QCOMPARE(TrianglesDrawn(*flame), 24);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(TestFireRegistry)
#include "test_fire_registry.moc"
