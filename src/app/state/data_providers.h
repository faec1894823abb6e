#pragma once
// The app's named data sources for the screens, all of them: one REST client per feature on the
// current API client, the cloud reads keyed by site, and the local-first views that kick their
// site's synchronisation when built and recompute from the local store after every change of
// their keys. They live by domain, each in its own file with its keys in a small header beside
// it; new code includes the domain's header (and the REST client's, to call it), not this one.

#include "data/assist_repository.h"
#include "data/booking_repository.h"
#include "data/clienti_repository.h"
#include "data/contacts_repository.h"
#include "data/mail_repository.h"
#include "data/menu_repository.h"
#include "data/modules_repository.h"
#include "data/news_repository.h"
#include "data/operator_repository.h"
#include "data/orders_repository.h"
#include "data/presence_repository.h"
#include "data/profile_repository.h"
#include "data/search_performance_repository.h"
#include "data/tavoli_repository.h"
#include "data/viaggi_repository.h"
#include "data/voce_repository.h"
#include "data/wa_repository.h"
#include "state/account_sources.h"
#include "state/booking_sources.h"
#include "state/messaging_sources.h"
#include "state/restaurant_sources.h"
#include "state/shop_sources.h"
#include "state/site_content_sources.h"
