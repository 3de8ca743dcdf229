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

// Draws layer (the names of the mapfile) at extent, size w x h, runs times.
MapServerTiming timeMapServer(const QString &mapfile, const QString &layer, double minx, double miny,
                              double maxx, double maxy, int w, int h, int runs, const QString &outPng);

// mapnik (Debian's python3-mapnik) through mapnik_draw.py beside the program: the blocks of shp
// at the extent, in the benchmark's look, or as the zone map when zoneField is given (classes:
// one value and "#rrggbb" colour each). drawMs: the median of mapnik.render() alone.
bool haveMapnik();
MapServerTiming timeMapnik(const QString &shp, double minx, double miny, double maxx, double maxy, int w, int h,
                           int runs, const QString &outPng, const QString &zoneField = QString(),
                           const QStringList &zoneValues = {}, const QStringList &zoneColors = {});

// The share of 4x4 pixel blocks whose mean grey differs by more than a quarter of the range
// (1 when the pictures differ in size or one is missing).
double differingBlocks(const QString &pngA, const QString &pngB);
