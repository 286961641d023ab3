/*
 * Turns a followed particle's record into a single JSON object. The visitor at the end picks the
 * overload for the record type held, and that overload feeds the fields to a text builder and
 * returns the closed text. The builder only appends, so the order of the calls is the order of the
 * fields in the result.
 */
#include "scene/ParticleRecordText.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// Kinds and names go in without escaping, so they must be plain words free of quotes and
// backslashes.
class TJsonObject {
public:
    // The kind is written first and the object left open, so that Name can put a comma before
    // every later field.
    explicit TJsonObject(const char* kind)
        : Text(std::string(R"({"kind": ")") + kind + '"')
    {
    }

    void Number(const char* name, double value)
    {
        Name(name);
        Append(value);
    }

    void Numbers(const char* name, std::initializer_list<double> values)
    {
        Name(name);
        Text += '[';
        // Empty before the first value only: 1 and 2 give [1, 2], and an empty list gives [].
        const char* separator = "";
        for (const double value : values) {
            Text += separator;
            Append(value);
            separator = ", ";
        }
        Text += ']';
    }

    void Flag(const char* name, bool value)
    {
        Name(name);
        Text += value ? "true" : "false";
    }

    // Adds the brace to a copy; Text itself stays open.
    std::string Close() { return Text + '}'; }

private:
    void Name(const char* name)
    {
        Text += R"(, ")";
        Text += name;
        Text += R"(": )";
    }

    void Append(double value)
    {
        // JSON has no number for infinity or NaN, which snprintf would write as inf or nan.
        if (!std::isfinite(value)) {
            Text += "null";
            return;
        }
        // The longest result, such as -1.23456789e-308, takes 16 characters and the closing zero.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.9g", value);
        Text += digits;
    }

    std::string Text;
};

std::string Json(const TFountainRecord& point)
{
    TJsonObject object("fountain");
    object.Numbers("Position", {point.Position.x, point.Position.y, point.Position.z});
    object.Numbers("Velocity", {point.Velocity.x, point.Velocity.y, point.Velocity.z});
    object.Number("TicksSinceBirth", point.TicksSinceBirth);
    return object.Close();
}

std::string Json(const TDiscRecord& disc)
{
    TJsonObject object("disc");
    object.Numbers("Position", {disc.Position.x, disc.Position.y, disc.Position.z});
    object.Numbers("Origin", {disc.Origin.x, disc.Origin.y, disc.Origin.z});
    object.Numbers("Velocity", {disc.Velocity.x, disc.Velocity.y, disc.Velocity.z});
    object.Number("Life", disc.Life);
    object.Number("TotalLife", disc.TotalLife);
    object.Number("Size", disc.Size);
    const TRgba& centre = disc.Colours.Centre;
    const TRgba& rim = disc.Colours.Rim;
    object.Numbers("Centre", {centre.r, centre.g, centre.b, centre.a});
    object.Numbers("Rim", {rim.r, rim.g, rim.b, rim.a});
    return object.Close();
}

std::string Json(const TSparkRecord& record)
{
    const TSpark& spark = record.Spark;
    TJsonObject object("spark");
    object.Flag("Alive", spark.Alive);
    object.Number("StartX", spark.StartX);
    object.Number("StartY", spark.StartY);
    object.Number("TargetX", spark.TargetX);
    object.Number("TargetY", spark.TargetY);
    object.Number("Step", spark.Step);
    object.Number("StepCount", spark.StepCount);
    object.Numbers("Colour", {record.Colour.r, record.Colour.g, record.Colour.b});
    return object.Close();
}

}  // namespace

std::string ParticleRecordJson(const TParticleRecord& record)
{
    // A record type added to the variant needs its own Json overload above, or this call does not
    // compile.
    return std::visit([](const auto& particle) { return Json(particle); }, record);
}
