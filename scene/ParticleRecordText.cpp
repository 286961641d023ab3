#include "scene/ParticleRecordText.h"

#include <initializer_list>

namespace {

// The members of one record after its kind.
class TRecordWriter {
public:
    TRecordWriter(TJsonWriter& json, const char* kind)
        : Json(json)
    {
        Json.BeginObject().Key("kind").String(kind);
    }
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
    record.Number("StartX", spark.StartX);
    record.Number("StartY", spark.StartY);
    record.Number("TargetX", spark.TargetX);
    record.Number("TargetY", spark.TargetY);
    record.Number("Step", spark.Step);
    record.Number("StepCount", spark.StepCount);
    const TColour3f& colour = sparkRecord.Colour;
    record.Numbers("Colour", {colour.r, colour.g, colour.b});
}

}  // namespace

void WriteParticleRecord(TJsonWriter& json, const TParticleRecord& record)
{
    std::visit([&json](const auto& particle) { Write(json, particle); }, record);
}

std::string ParticleRecordJson(const TParticleRecord& record)
{
    TJsonWriter json(ParticleRecordSpacing);
    WriteParticleRecord(json, record);
    return json.Text();
}
