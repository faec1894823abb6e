#pragma once
// The bookings' data sources: the bookings' and customers' REST clients, the customer list from
// the cloud, and the local-first views of the agenda, the reservations' agenda and the booking
// setup. A caller of a client includes its header from data/.

#include <QList>
#include <QString>

#include <memory>

#include "base/container.h"
#include "models/booking.h"
#include "models/cliente.h"
#include "models/reservation.h"
#include "state/booking_keys.h"

namespace qv {

class BookingRepository;
class ClientiRepository;

// REST clients, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider;
extern const state::Provider<std::shared_ptr<ClientiRepository>> clientiRepositoryProvider;

// Cloud reads: loaded when first watched, disposed with their last watcher.
extern const state::FutureFamily<QString, QList<ClienteRow>> clientiProvider;

// Local-first views.
extern const state::StreamFamily<AgendaKey, AgendaView> agendaProvider;
extern const state::StreamFamily<AgendaKey, ReservationAgendaView> reservationAgendaProvider;
extern const state::StreamFamily<QString, BookingConfigView> bookingConfigProvider;

}  // namespace qv
