#pragma once

#include <QString>
#include <QStringList>

// Runs MapServer's map2img on the benchmark's mapfile.
struct MapServerTiming
{
    bool ok = false;
    double drawMs = 0;      // median of msDrawMap()'s own total time
    double processMs = 0;   // median wall time of a whole map2img process (one draw, PNG written)
    QString error;
};

// Writes dir/plan.map from the template, with one zone class per value of zoneValues
// (colours: classColors, as "r g b").
bool writeMapfile(const QString &templatePath, const QString &dir, double width, double height,
                  const QStringList &zoneValues, const QStringList &classColors, QString *mapfile);

bool haveMapServer();

// Draws layer (the names of the mapfile) at extent, size 1920x1080, runs times.
MapServerTiming timeMapServer(const QString &mapfile, const QString &layer, double minx, double miny,
                              double maxx, double maxy, int runs, const QString &outPng);
