// The floor plan of the demo restaurant's hall, drawn here and served where the cloud serves
// catalogue photos (no sign-in, as there):
//   GET /api/public/orders/catalog-photo/{siteId}/{file}
// The tables of the hall (demo_sync.cpp) stand in its two free rows, clear of the bar.

#include "demo_tavoli.h"

#include <QString>

#include "demo_sync.h"

namespace devcloud {

QByteArray hallPlanSvg()
{
    QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="800" viewBox="0 0 1200 800">
<rect width="1200" height="800" fill="#f6f1e7"/>
<g stroke="#ece4d3" stroke-width="3">)svg";
    for (int y = 60; y < 780; y += 48)
        svg += "<line x1=\"24\" y1=\"" + QByteArray::number(y) + "\" x2=\"1176\" y2=\"" + QByteArray::number(y) + "\"/>";
    svg += R"svg(</g>
<rect x="18" y="18" width="1164" height="764" rx="6" fill="none" stroke="#7d715f" stroke-width="14"/>
<g stroke="#9cc3e3" stroke-width="14" stroke-linecap="butt">
<line x1="18" y1="150" x2="18" y2="290"/><line x1="18" y1="470" x2="18" y2="610"/>
</g>
<rect x="520" y="772" width="170" height="22" fill="#f6f1e7"/>
<path d="M 520 782 A 80 80 0 0 1 600 702" fill="none" stroke="#b9ad98" stroke-width="3" stroke-dasharray="8 6"/>
<text x="605" y="756" font-family="sans-serif" font-size="26" fill="#8a7d68" text-anchor="middle">Ingresso</text>
<rect x="90" y="11" width="130" height="16" fill="#f6f1e7"/>
<text x="155" y="62" font-family="sans-serif" font-size="26" fill="#8a7d68" text-anchor="middle">Cucina</text>
<rect x="1036" y="90" width="104" height="520" rx="20" fill="#dcc9a6" stroke="#a88f63" stroke-width="4"/>
<g fill="#c9b28a"><circle cx="1010" cy="150" r="16"/><circle cx="1010" cy="250" r="16"/><circle cx="1010" cy="350" r="16"/>
<circle cx="1010" cy="450" r="16"/><circle cx="1010" cy="550" r="16"/></g>
<text x="1088" y="350" font-family="sans-serif" font-size="28" fill="#6f5d3f" text-anchor="middle"
 transform="rotate(-90 1088 350)">Bancone</text>
<g fill="#b7d2a3" stroke="#93b57c" stroke-width="3"><circle cx="70" cy="720" r="30"/><circle cx="1120" cy="712" r="30"/></g>
</svg>
)svg";
    return svg;
}

}  // namespace devcloud

using namespace devcloud;

QV_DEVCLOUD_ROUTES(tavoli)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    cloud.onHandler("GET", QStringLiteral("/api/public/orders/catalog-photo/*/*"), [sites](const RecordedRequest &r) {
        const QString site = r.path.section(QLatin1Char('/'), 5, 5);
        const QString file = r.path.section(QLatin1Char('/'), 6);
        if (!sites->find(site) || file != QLatin1String(kHallPlan))
            return CloudReply::status(404);
        CloudReply plan = CloudReply::status(200, hallPlanSvg());
        plan.contentType = "image/svg+xml";
        return plan;
    });
}
