// The "User Defined Object in Solar Orbit" dialog of the bodies model driven by a script
// of typed fields, step and other buttons, and answers to its question (see
// DialogScript.h). What a field accepted and the
// dialog shows is taken again, as the same value within the decimals it shows; what
// SAVE and DELETE left in UserDefinedPlanets.txt reads back as the model's bodies.

#include "fuzz/AppFuzzSupport.h"
#include "fuzz/DialogScript.h"
#include "astro/Eclipse.h"
#include "solar/BodiesModel.h"
#include "solar/SolarOrbitDlg.h"
#include "state/State.h"

#include <cmath>
#include <vector>

namespace {

struct FieldKey {
    char action;
    OrbitField field;
    int decimals;  // of the text the field shows; -1 for a name or a whole number
};

constexpr FieldKey kFields[] = {
    {'N', OrbitField::Name, -1},         {'m', OrbitField::Mass, 0},          {'d', OrbitField::Diameter, 3},
    {'r', OrbitField::Reflectivity, 3},  {'R', OrbitField::Red, -1},          {'G', OrbitField::Green, -1},
    {'B', OrbitField::Blue, -1},         {'p', OrbitField::Periapsis, 3},     {'a', OrbitField::SemiMajorAxis, 3},
    {'e', OrbitField::Eccentricity, 6},  {'i', OrbitField::Inclination, 3},   {'o', OrbitField::Node, 3},
    {'M', OrbitField::MeanAnomaly, 5},
};

struct StepKey {
    int id;
    OrbitField field;
};

constexpr StepKey kSteps[] = {
    {1123, OrbitField::Node},          {1124, OrbitField::Node},          {1125, OrbitField::Node},
    {1126, OrbitField::Node},          {1093, OrbitField::Periapsis},     {1094, OrbitField::Periapsis},
    {1097, OrbitField::Periapsis},     {1098, OrbitField::Periapsis},     {1117, OrbitField::Inclination},
    {1118, OrbitField::Inclination},   {1121, OrbitField::Inclination},   {1122, OrbitField::Inclination},
    {1101, OrbitField::SemiMajorAxis}, {1102, OrbitField::SemiMajorAxis}, {1105, OrbitField::SemiMajorAxis},
    {1106, OrbitField::SemiMajorAxis}, {1109, OrbitField::Eccentricity},  {1110, OrbitField::Eccentricity},
    {1113, OrbitField::Eccentricity},  {1114, OrbitField::Eccentricity},  {1127, OrbitField::MeanAnomaly},
    {1128, OrbitField::MeanAnomaly},   {1129, OrbitField::MeanAnomaly},   {1130, OrbitField::MeanAnomaly},
};

double ValueOf(const SolarOrbitDlgData& d, OrbitField field)
{
    switch (field) {
    case OrbitField::Mass: return d.mass;
    case OrbitField::Diameter: return d.diameter;
    case OrbitField::Reflectivity: return d.reflectivity;
    case OrbitField::Red: return d.red;
    case OrbitField::Green: return d.green;
    case OrbitField::Blue: return d.blue;
    case OrbitField::Periapsis: return d.argumentOfPeriapsis;
    case OrbitField::SemiMajorAxis: return d.semiMajorAxis;
    case OrbitField::Eccentricity: return d.eccentricity;
    case OrbitField::Inclination: return d.inclination;
    case OrbitField::Node: return d.ascendingNode;
    case OrbitField::MeanAnomaly: return d.meanAnomaly;
    case OrbitField::Name: break;
    }
    return 0.0;
}

// The text a field shows is taken when the focus passes through it again (and at SAVE),
// and gives the value it stands for.
void RequireShownTextTaken(CSolarOrbitDlgRules& rules, OrbitField field, int decimals)
{
    const SolarOrbitDlgData before = rules.Current();
    FUZZ_REQUIRE(rules.Validate(field));
    const double value = ValueOf(rules.Current(), field);
    FUZZ_REQUIRE(decimals < 0 ? value == ValueOf(before, field)
                               : fuzz::SameToDecimals(ValueOf(before, field), value, decimals));
}

constexpr const char* kStoredBodies = "Comet X, 200, 180, 40, 10000.00000000, 0.04000000, 100000000000.00000000, "
                                      "-1.50000000, 2.00000000, 450000000000.00000000, 0.85000000, 0.30000000, "
                                      "-0.50000000, 2451545.00000000\r\n"
                                      "Far Away, 90, 90, 255, 1.0, 0.5, 1.0, 6.0, 0.0, 7000000000000.0, 0.99, -3.0, "
                                      "3.1, 2460000.5\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DropMessages();
    fuzz::NeedApplication();
    const auto userFile = fuzz::ScratchFolder() / "UserDefinedPlanets.txt";
    WriteUtf16LeFile(userFile, kStoredBodies);
    static CBodiesModel* model = [&] {
        g_eclipseShadowObject.Create();
        auto* m = new CBodiesModel(std::filesystem::path(QUENLITH_SOURCE_DIR) / "tests/fuzz/seeds/planets/three_bodies.txt",
                                   userFile);
        m->ShowUserPlanetsDialog(nullptr);
        return m;
    }();
    FUZZ_REQUIRE(model->ReadUserPlanetsFile(userFile) && model->userPlanetCount == 2);
    model->editor.RefreshDialogList(-1, model->BuildUserPlanetNameList());
    g_clockState.currentTime.julianDay = 2451545.0;
    CSolarOrbitDlgRules& rules = model->editor.Dialog()->Rules();
    // The question before a changed selection is dropped, answered as the script says
    // (the window would ask in a message box).
    static bool answerOk = true;
    answerOk = true;
    rules.askOkCancel = [](const std::string&) { return answerOk; };

    fuzz::DialogScript::Run(fuzz::AsText(data, size), [&](char action, const std::string& text) {
        for (const FieldKey& key : kFields) {
            if (key.action != action)
                continue;
            rules.OnTextEdited(key.field, text);
            if (rules.OnKillFocus(key.field))
                RequireShownTextTaken(rules, key.field, key.decimals);
        }
        switch (action) {
        case 's': {
            const StepKey& step = kSteps[fuzz::DialogScript::Choice(text, static_cast<int>(std::size(kSteps)))];
            FUZZ_REQUIRE(rules.OnStep(step.id));
            // The step shows five or six decimals; the field keeps its own.
            for (const FieldKey& key : kFields)
                if (key.field == step.field)
                    RequireShownTextTaken(rules, step.field, key.decimals);
            break;
        }
        case 'k': answerOk = !answerOk; break;
        case 'V': rules.OnSave(); break;
        case 'X': rules.OnDelete(); break;
        case 'C': rules.OnCancelUnsaved(); break;
        case 'L': rules.OnSelChangeObject(fuzz::DialogScript::Choice(text, rules.ObjectCount() + 1)); break;
        default: break;
        }
        FUZZ_REQUIRE(model->userPlanetCount >= 0 && model->userPlanetCount <= CBodiesModel::kMaxUser);
        FUZZ_REQUIRE(rules.ObjectCount() == model->userPlanetCount);
    });

    // The file holds what the model holds.
    std::vector<SolarOrbitDlgData> held(static_cast<std::size_t>(model->userPlanetCount));
    for (int k = 0; k < model->userPlanetCount; ++k)
        model->userPlanets[k].GetUserRecord(held[static_cast<std::size_t>(k)]);
    FUZZ_REQUIRE(model->ReadUserPlanetsFile(userFile));
    FUZZ_REQUIRE(model->userPlanetCount == static_cast<int>(held.size()));
    for (int k = 0; k < model->userPlanetCount; ++k) {
        SolarOrbitDlgData again;
        model->userPlanets[k].GetUserRecord(again);
        const SolarOrbitDlgData& x = held[static_cast<std::size_t>(k)];
        FUZZ_REQUIRE(again.name == x.name && again.red == x.red && again.green == x.green && again.blue == x.blue);
        const double a[] = {x.mass, x.diameter, x.reflectivity, x.argumentOfPeriapsis, x.semiMajorAxis,
                            x.eccentricity, x.inclination, x.ascendingNode, x.epochMeanAnomaly, x.epochJulianDay};
        const double b[] = {again.mass, again.diameter, again.reflectivity, again.argumentOfPeriapsis,
                            again.semiMajorAxis, again.eccentricity, again.inclination, again.ascendingNode,
                            again.epochMeanAnomaly, again.epochJulianDay};
        for (std::size_t i = 0; i < std::size(a); ++i)
            FUZZ_REQUIRE(fuzz::SameToDecimals(a[i], b[i], 8));
    }
    return 0;
}
