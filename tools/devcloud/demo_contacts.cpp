// The restaurant's contact-form requests: two still to read.

#include "devcloud.h"

using namespace devcloud;

QV_DEVCLOUD_ROUTES(contacts)
{
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", "/api/me/sites/*/contacts", [authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        if (siteIdOf(r) != QLatin1String("demo-ristorante"))
            return CloudReply::json(Json::array());
        return CloudReply::json(Json::array({
            Json{{"id", "c-1"},
                 {"name", "Paola Neri"},
                 {"email", "paola.neri@example.it"},
                 {"phone", nullptr},
                 {"message", "Avete un tavolo per sei sabato sera?"},
                 {"status", "new"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-03T08:12:00Z"}},
            Json{{"id", "c-2"},
                 {"name", "Marco Riva"},
                 {"email", nullptr},
                 {"phone", "+39 333 123 4567"},
                 {"message", "Fate anche piatti senza glutine?"},
                 {"status", "new"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-02T18:40:00Z"}},
            Json{{"id", "c-3"},
                 {"name", "Elena Gatti"},
                 {"email", "elena@example.it"},
                 {"phone", nullptr},
                 {"message", "Grazie per la cena di ieri!"},
                 {"status", "read"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-01T21:05:00Z"}},
        }));
    });
}
