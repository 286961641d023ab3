// funkenreigen-particle-record --slot N [--slot M ...] [picture tool options]: runs the desktop
// window as the picture tool does (the same options: --example fire:40 --seed 1 --size
// 960x540) and prints, as JSON, what the program holds of each slot after the last tick, for
// the browser tests to hold the page's pick and record panel against:
//   {"ticks": T, "slots": {"N": {"record": ParticleRecordJson's or null,
//     "window": [x, y] the slot's place as the last frame drew it, in device pixels from the
//               scene's bottom left (null when not drawn),
//     "clearance": the window distance to the nearest other particle drawn (null for none),
//     "rebirths": [the ticks the slot was born again in, followed from the first tick on]}}}
// Run it on an X display, as the picture tool.

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "app/Application.h"
#include "app/MainForm.h"
#include "render/FloatingPoint.h"
#include "scene/FollowParticle.h"
#include "scene/JsonWriter.h"
#include "scene/ParticleRecordText.h"
#include "scene/ParticleView.h"
#include "tools/SnapshotOptions.h"
#include "tools/SnapshotRenderer.h"

namespace {

struct TSlotReading {
    std::optional<TFollowedParticle> Followed;
    std::vector<int> Rebirths;
    std::optional<TParticleRecord> Record;
};

TForm1& RunningWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TForm1*>(widget))
            return *form;
    }
    throw std::runtime_error("the program's window is not there");
}

// How far the nearest other particle drawn lies from window, in device pixels.
std::optional<double> Clearance(const std::vector<std::optional<TPlace>>& places,
                                const TPlace& window, std::size_t slot)
{
    std::optional<double> nearest;
    for (std::size_t other = 0; other < places.size(); ++other) {
        if (other == slot || !places[other])
            continue;
        if (const auto there = ProjectToWindow(ParticleView, *places[other])) {
            const double distance = std::hypot(there->x - window.x, there->y - window.y);
            if (!nearest || distance < *nearest)
                nearest = distance;
        }
    }
    return nearest;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    std::map<int, TSlotReading> readings;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--slot") && i + 1 < argc)
            readings[std::atoi(argv[++i])];
        else
            arguments.append(argument);
    }
    // The picture tool asks for a picture's path; nothing is written to it.
    arguments.append(QStringLiteral("unwritten.png"));
    const auto parsed = ParseSnapshotArguments(arguments);
    const auto* options = std::get_if<TSnapshotOptions>(&parsed);
    if (!options || readings.empty()) {
        std::fputs("usage: funkenreigen-particle-record --slot N [...] [picture tool options]\n",
                   stderr);
        return 2;
    }
    MaskFloatingPointExceptions();
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(options->Scale, 'g', 17));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    TApplication application(appArgc, appArgv);

    int ticks = 0;
    std::string answer;
    try {
        RenderSnapshot(*options, [&](int tick, const QImage&) {
            ticks = tick;
            TForm1& form = RunningWindow();
            const TSceneSettings& settings = form.Scene.SceneSettings;
            for (auto& [slot, reading] : readings) {
                if (!reading.Followed || reading.Followed->Example() != settings.ActiveExample)
                    reading.Followed.emplace(settings.ActiveExample, slot);
                const auto seen = reading.Followed->Observe(settings, form.Scene.FireSystem.get(),
                                                            form.Scene.ChosenColourScheme());
                reading.Record = seen.Record;
                if (seen.Reborn)
                    reading.Rebirths.push_back(tick);
            }
            // Read after every tick; the last one's stays.
            TJsonWriter json(ParticleRecordSpacing);
            json.BeginObject().Key("ticks").Integer(tick).Key("slots").BeginObject();
            const auto places = DrawnParticlePlaces(settings, form.Scene.FireSystem.get());
            for (const auto& [slot, reading] : readings) {
                json.Key(std::to_string(slot)).BeginObject().Key("record");
                if (reading.Record)
                    WriteParticleRecord(json, *reading.Record);
                else
                    json.Null();
                const auto place = DrawnParticlePlace(settings, form.Scene.FireSystem.get(), slot);
                const auto window = place ? ProjectToWindow(ParticleView, *place) : std::nullopt;
                const auto clearance = window ? Clearance(places, *window,
                                                          static_cast<std::size_t>(slot))
                                              : std::nullopt;
                json.Key("window");
                if (window)
                    json.BeginArray().Number(window->x).Number(window->y).EndArray();
                else
                    json.Null();
                json.Key("clearance");
                if (clearance)
                    json.Number(*clearance);
                else
                    json.Null();
                json.Key("rebirths").BeginArray();
                for (const int rebirth : reading.Rebirths)
                    json.Integer(rebirth);
                json.EndArray().EndObject();
            }
            json.EndObject().EndObject();
            answer = json.Text();
        });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "funkenreigen-particle-record: %s\n", error.what());
        return 1;
    }
    if (ticks == 0) {
        std::fputs("funkenreigen-particle-record: no tick was run\n", stderr);
        return 1;
    }
    std::puts(answer.c_str());
    return 0;
}
