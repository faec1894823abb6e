#include "state/booking_sources.h"

#include "data/booking_repository.h"
#include "data/clienti_repository.h"
#include "offline/views.h"
#include "state/data_source_builders.h"

namespace qv {

using namespace sources;

const state::Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider{"bookingRepositoryProvider",
                                                                                    onApiClient<BookingRepository>};
const state::Provider<std::shared_ptr<ClientiRepository>> clientiRepositoryProvider{"clientiRepositoryProvider",
                                                                                    onApiClient<ClientiRepository>};

const state::FutureFamily<QString, QList<ClienteRow>> clientiProvider{
    "clientiProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<ClienteRow>>(ref, clientiRepositoryProvider,
                                            [site](ClientiRepository &r) { return r.list(site); });
    }};

const state::StreamFamily<AgendaKey, AgendaView> agendaProvider{
    "agendaProvider", [](state::Ref ref, AgendaKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<AgendaView>(ref, key.siteId, {QStringLiteral("domain:bookings")},
                                      [key, clock](const Reader &r) { return stored::agenda(r, key.days, key.from, *clock); });
    }};
const state::StreamFamily<AgendaKey, ReservationAgendaView> reservationAgendaProvider{
    "reservationAgendaProvider", [](state::Ref ref, AgendaKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<ReservationAgendaView>(
            ref, key.siteId, {QStringLiteral("domain:reservations")},
            [key, clock](const Reader &r) { return stored::reservationAgenda(r, key.days, key.from, *clock); });
    }};
const state::StreamFamily<QString, BookingConfigView> bookingConfigProvider{
    "bookingConfigProvider", [](state::Ref ref, QString site) {
        return localFirst<BookingConfigView>(ref, site, {QStringLiteral("blob:modules"), kConfigKey, kCatalogKey},
                                             [](const Reader &r) { return stored::bookingConfig(r); });
    }};

}  // namespace qv
