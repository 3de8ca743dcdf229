#pragma once
// The OGC Web Map Service, version 1.3.0: GetCapabilities, GetMap and GetFeatureInfo over the
// plan, and the service exception report for every request it refuses.
#include "reply.h"

#include "map/geometry.h"

#include <QImage>
#include <QString>

namespace urbix::serve {

struct Service;

// The name of the layer that holds the whole plan, drawn as the viewer starts.
inline constexpr char kPlanLayer[] = "plan";

// A ServiceExceptionReport with one exception; code may be empty (no code attribute).
Reply wmsException(const QString &code, const QString &text, int status = 400);

// Answers a request to /wms.
Reply handleWms(const Service &service, const Query &query);

// The capabilities document, its addresses under baseUrl.
QByteArray capabilitiesXml(const Service &service, const QString &baseUrl);

} // namespace urbix::serve
