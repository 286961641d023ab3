/*
 * Turns a followed particle's record into JSON text and lists, also as JSON, the labelled rows in
 * which such a record is read. WriteParticleRecord picks the Write overload for the record's kind,
 * and each overload puts its fields through a TRecordWriter, which opens the JSON object and
 * closes it on leaving the scope. RecordRows refers to the same kinds and fields by name, so one
 * renamed in a Write must be renamed there too; the compiler does not check it.
 */
#include "scene/ParticleRecordText.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// The members of one record after its kind.
class TRecordWriter {
public:
    // Opens the object and writes the kind first, so every record starts with the key that tells
    // the kinds apart. The JSON writer is only referred to and must outlive this object.
    TRecordWriter(TJsonWriter& json, const char* kind)
        : Json(json)
    {
        Json.BeginObject().Key("kind").String(kind);
    }
    // A copy would end the same JSON object twice, once per destructor.
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;
    ~TRecordWriter() { Json.EndObject(); }

    void Number(const char* name, double value) { Json.Key(name).Number(value); }

    void Numbers(const char* name, std::initializer_list<double> values)
    {
        Json.Key(name).BeginArray();
        for (const double value : values)
            Json.Number(value);
        Json.EndArray();
    }

    void Flag(const char* name, bool value) { Json.Key(name).Bool(value); }

    // Keeps the key with a null value, so a record has the same set of keys whether or not the
    // value exists.
    void Missing(const char* name) { Json.Key(name).Null(); }

private:
    TJsonWriter& Json;
};

void Write(TJsonWriter& json, const TFountainRecord& point)
{
    TRecordWriter record(json, "fountain");
    record.Numbers("Position", {point.Position.x, point.Position.y, point.Position.z});
    record.Numbers("Velocity", {point.Velocity.x, point.Velocity.y, point.Velocity.z});
    record.Number("TicksSinceBirth", point.TicksSinceBirth);
}

void Write(TJsonWriter& json, const TDiscRecord& disc)
{
    TRecordWriter record(json, "disc");
    record.Numbers("Position", {disc.Position.x, disc.Position.y, disc.Position.z});
    record.Numbers("Origin", {disc.Origin.x, disc.Origin.y, disc.Origin.z});
    record.Numbers("Velocity", {disc.Velocity.x, disc.Velocity.y, disc.Velocity.z});
    record.Number("Life", disc.Life);
    record.Number("TotalLife", disc.TotalLife);
    record.Number("Size", disc.Size);
    const TRgba& centre = disc.Colours.Centre;
    const TRgba& rim = disc.Colours.Rim;
    record.Numbers("Centre", {centre.r, centre.g, centre.b, centre.a});
    record.Numbers("Rim", {rim.r, rim.g, rim.b, rim.a});
}

void Write(TJsonWriter& json, const TSparkRecord& sparkRecord)
{
    const TSpark& spark = sparkRecord.Spark;
    TRecordWriter record(json, "spark");
    record.Flag("Alive", spark.Alive);
    if (sparkRecord.Drawn)
        record.Numbers("Position", {sparkRecord.Drawn->x, sparkRecord.Drawn->y});
    else
        record.Missing("Position");
    record.Number("StartX", spark.StartX);
    record.Number("StartY", spark.StartY);
    record.Number("TargetX", spark.TargetX);
    record.Number("TargetY", spark.TargetY);
    record.Number("Step", spark.Step);
    record.Number("StepCount", spark.StepCount);
    const TColour3f& colour = sparkRecord.Colour;
    record.Numbers("Colour", {colour.r, colour.g, colour.b});
}

// The views point at string literals, so a row owns no text. Fields has more than one entry where
// a row shows numbers that the record keeps apart, as StartX and StartY.
struct TRecordRow {
    std::string_view Words;
    std::vector<std::string_view> Fields;
    std::string_view Unit;
};

struct TRecordKindRows {
    const char* Kind;
    std::vector<TRecordRow> Rows;
};

// The words say what each number is without its field's name: a spark's "Flugschritt" is a
// step of its flight, not the timer's "Ein Schritt".
const std::array<TRecordKindRows, 3>& RecordRows()
{
    // Built on the first call and kept, so the returned reference stays valid and later calls
    // build nothing.
    static const std::array<TRecordKindRows, 3> rows{{
        {"fountain",
         {{"Ort in der Fontäne", {"Position"}, "Einheiten"},
          {"Geschwindigkeit", {"Velocity"}, "Einheiten je Tick"},
          {"Alter", {"TicksSinceBirth"}, "Ticks seit der Geburt"}}},
        {"disc",
         {{"Ort vom Fuß der Flamme aus", {"Position"}, "Einheiten"},
          {"Fuß der Flamme", {"Origin"}, "Einheiten"},
          {"Geschwindigkeit", {"Velocity"}, "Einheiten je Zeiteinheit"},
          {"Verbleibende Lebenszeit", {"Life"}, "Zeiteinheiten"},
          {"Lebenszeit bei der Geburt", {"TotalLife"}, "Zeiteinheiten"},
          {"Radius", {"Size"}, "Einheiten"},
          {"Farbe der Mitte", {"Centre"}, "RGBA, 0 bis 1"},
          {"Farbe des Rands", {"Rim"}, "RGBA, 0 bis 1"}}},
        {"spark",
         {{"Im Flug", {"Alive"}, ""},
          {"Ort in der Szene, zuletzt gezeichnet", {"Position"}, "Einheiten"},
          {"Startpunkt", {"StartX", "StartY"}, "Einheiten, x gespiegelt"},
          {"Zielpunkt", {"TargetX", "TargetY"}, "Einheiten, x gespiegelt"},
          {"Nächster Flugschritt", {"Step"}, "Flugschritte"},
          {"Flugschritte insgesamt", {"StepCount"}, "Flugschritte"},
          {"Farbe", {"Colour"}, "RGB, 0 bis 1"}}},
    }};
    return rows;
}

}  // namespace

std::string ParticleRecordRowsJson()
{
    TJsonWriter json(ParticleRecordSpacing);
    json.BeginObject();
    for (const TRecordKindRows& kind : RecordRows()) {
        json.Key(kind.Kind).BeginArray();
        for (const TRecordRow& row : kind.Rows) {
            // The row "Startpunkt" becomes {"words": "Startpunkt", "fields": ["StartX", "StartY"],
            // "unit": "Einheiten, x gespiegelt"}. An empty unit, as for "Im Flug", is still
            // written, as "".
            json.BeginObject().Key("words").String(row.Words).Key("fields").BeginArray();
            for (const std::string_view field : row.Fields)
                json.String(field);
            json.EndArray().Key("unit").String(row.Unit).EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
    return json.Text();
}

void WriteParticleRecord(TJsonWriter& json, const TParticleRecord& record)
{
    // The generic lambda is compiled for each type the variant can hold, so a new kind without a
    // matching Write overload fails to build.
    std::visit([&json](const auto& particle) { Write(json, particle); }, record);
}

std::string ParticleRecordJson(const TParticleRecord& record)
{
    TJsonWriter json(ParticleRecordSpacing);
    WriteParticleRecord(json, record);
    // The Write overload has returned by now, so its TRecordWriter has closed the object and the
    // text is complete.
    return json.Text();
}
