#pragma once
// The demo salon's agenda: its weekly hours, two operators (one with hours of her own), a
// closure, its services and a week of bookings in every status around today; the free start
// times computed from them, and the booking a client queued by hand.

#include <QDate>
#include <QStringList>

#include <string>

#include "demo_sync.h"

namespace devcloud {

// Fills the salon's booking blobs and bookings (demo_sync.cpp calls it for the demo salon).
void fillSalonAgenda(Site &s);

// The free start times "HH:mm" of a service on a day, from the site's hours, closures and open
// bookings; none for an unknown service.
QStringList salonSlots(Site &s, const std::string &serviceId, const QDate &day);

// The row of an "appuntamento.crea", with the chosen service; empty with `refusal` set when the
// cloud refuses it (an unknown service, or a time outside the free ones without "force").
Json manualBookingRow(Site &s, const Json &payload, std::string &refusal);

}  // namespace devcloud
