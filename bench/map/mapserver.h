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

// Runs a query through mapserv (its query string after map=...), runs times: the median wall
// time of the process less that of a query that finds nothing near nothing (the start-up).
MapServerTiming timeMapServerQuery(const QString &mapfile, const QString &query, int runs);

// Draws layer (the names of the mapfile) at extent, size 1920x1080, runs times.
MapServerTiming timeMapServer(const QString &mapfile, const QString &layer, double minx, double miny,
                              double maxx, double maxy, int runs, const QString &outPng);
