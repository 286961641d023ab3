/*
 * Compares two TSceneSettings field by field and gives back the names of those that differ, in the
 * order the struct declares them. A test can hold this list against the exact fields it expects to
 * change, and a failure then names the stray ones. A field added to the struct goes unnoticed
 * until it gets a check line.
 */
#pragma once

#include <QStringList>

#include "scene/SceneSettings.h"

// The names of the fields in which two sets of scene settings differ.
inline QStringList SettingsDifferences(const TSceneSettings& a, const TSceneSettings& b)
{
    QStringList names;
    const auto check = [&names](bool same, const char* name) {
        if (!same)
            names.append(QLatin1String(name));
    };
    // TVector3f has no operator==, so its parts are compared one by one, exactly and without
    // tolerance.
    const auto same3 = [](const TVector3f& p, const TVector3f& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    check(a.ActiveExample == b.ActiveExample, "ActiveExample");
    check(a.Perspective == b.Perspective, "Perspective");
    check(a.ShowAxes == b.ShowAxes, "ShowAxes");
    check(a.MotionEnabled == b.MotionEnabled, "MotionEnabled");
    check(a.MotionAxisChosen == b.MotionAxisChosen, "MotionAxisChosen");
    check(a.RotationAngle == b.RotationAngle, "RotationAngle");
    check(same3(a.RotationAxis, b.RotationAxis), "RotationAxis");
    check(same3(a.Eye, b.Eye), "Eye");
    check(a.Speed == b.Speed, "Speed");
    check(a.Value1 == b.Value1, "Value1");
    check(a.Value2 == b.Value2, "Value2");
    check(a.SparkCount == b.SparkCount, "SparkCount");
    check(a.SparkSize == b.SparkSize, "SparkSize");
    check(a.FlightRange == b.FlightRange, "FlightRange");
    check(a.FlightSpeed == b.FlightSpeed, "FlightSpeed");
    check(a.LaunchPoint.X == b.LaunchPoint.X && a.LaunchPoint.Y == b.LaunchPoint.Y, "LaunchPoint");
    return names;
}
