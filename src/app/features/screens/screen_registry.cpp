#include "features/screens/screen_registry.h"

#include "features/agenda/agenda_tab.h"
#include "features/assistant/alexa_page.h"
#include "features/assistant/assistant_page.h"
#include "features/clienti/clienti_page.h"
#include "features/comande/comande_page.h"
#include "features/contacts/contacts_tab.h"
#include "features/mail/mail_tab.h"
#include "features/menu/menu_page.h"
#include "features/modules/modules_page.h"
#include "features/news/news_page.h"
#include "features/orders/orders_page.h"
#include "features/placeholder/placeholder_page.h"
#include "features/presence/presence_page.h"
#include "features/presence/search_performance_page.h"
#include "features/reservations/reservations_page.h"
#include "features/search/search_page.h"
#include "features/station/printers_page.h"
#include "features/tavoli/tavoli_page.h"
#include "features/viaggi/viaggi_page.h"
#include "features/voce/voce_page.h"
#include "features/whatsapp/whatsapp_page.h"

namespace qv {

namespace {

bool always(const UserSite &) { return true; }
bool department(const UserSite &s) { return s.can(QStringLiteral("reparto")) && s.isReparto(); }
bool bookings(const UserSite &s) { return s.hasModule(QStringLiteral("prenotazioni")); }
bool tableOrders(const UserSite &s) { return s.hasModule(QStringLiteral("ordini-tavolo")); }
bool shopOrders(const UserSite &s) { return s.hasModule(QStringLiteral("ordini")); }
bool tableBookings(const UserSite &s) { return s.hasModule(QStringLiteral("prenota-ristorante")); }
bool whatsapp(const UserSite &s)
{
    return s.hasModule(QStringLiteral("whatsapp-plus")) || s.hasModule(QStringLiteral("whatsapp-pro"));
}
bool news(const UserSite &s) { return s.hasModule(QStringLiteral("news-eventi")); }
bool trips(const UserSite &s) { return s.hasModule(QStringLiteral("viaggi")); }
bool customers(const UserSite &s) { return s.hasModule(QStringLiteral("clienti")); }
bool contactForm(const UserSite &s) { return s.hasModule(QStringLiteral("form-contatto")); }
bool menu(const UserSite &s) { return s.hasModule(QStringLiteral("menu-ristorante")); }
bool voice(const UserSite &s) { return s.hasModule(QStringLiteral("voce")); }
bool presence(const UserSite &s) { return s.hasModule(QStringLiteral("presenza-online")); }
bool owner(const UserSite &s) { return s.isOwner(); }

ScreenRow row(Screen screen, const char *key, const char *title, const char *icon, const char *selectedIcon,
              const char *tabLabel, bool (*gate)(const UserSite &), ScreenFactory open)
{
    return {screen,
            QLatin1String(key),
            QString::fromUtf8(title),
            QLatin1String(icon),
            QLatin1String(selectedIcon),
            QString::fromUtf8(tabLabel),
            gate,
            open};
}

// The rail's tabs first, in the rail's order; a screen's issue sets its factory here.
QList<ScreenRow> makeRows()
{
    using S = Screen;
    return {
        row(S::Comande, "comande", "Comande", "receipt_long", "receipt_long", "Comande", department, comandePage),
        row(S::Mail, "mail", "Mail", "mail_outline", "mail", "Mail", always, mailTab),
        row(S::Agenda, "agenda", "Agenda", "event_available", "event_available", "Agenda", bookings, agendaPage),
        row(S::Tavoli, "tavoli", "Tavoli", "table_restaurant", "table_restaurant", "Tavoli", tableOrders, tavoliPage),
        row(S::Orders, "ordini", "Ordini", "shopping_bag", "shopping_bag", "Ordini", shopOrders, ordersPage),
        row(S::Reservations, "ristorante", "Ristorante", "restaurant", "restaurant", "Ristorante", tableBookings, reservationsPage),
        row(S::Whatsapp, "whatsapp", "WhatsApp", "chat_bubble_outline", "chat_bubble", "WhatsApp", whatsapp, whatsappPage),
        row(S::News, "news", "News ed eventi", "campaign", "campaign", "News", news, newsPage),
        row(S::Viaggi, "viaggi", "Vetrina viaggi", "flight_takeoff", "flight_takeoff", "Viaggi", trips, viaggiPage),
        row(S::Clienti, "clienti", "Clienti", "people_outline", "people", "Clienti", customers, clientiPage),
        row(S::Contacts, "richieste", "Richieste", "mark_email_unread", "mark_email_unread", "", contactForm, contactsTab),
        row(S::Assistant, "assist", "Assistente", "auto_awesome", "auto_awesome", "", always, assistantPage),
        row(S::Printers, "postazione", "Postazione", "print", "print", "", always, printersPage),
        row(S::Search, "cerca", "Cerca ovunque", "search", "search", "", always, searchPage),
        row(S::Menu, "menu", "Menù del ristorante", "restaurant_menu", "restaurant_menu", "", menu, menuPage),
        row(S::Voce, "voce", "Ricezione chiamate", "call", "call", "", voice, vocePage),
        row(S::Presence, "presenza", "Presenza online", "travel_explore", "travel_explore", "", presence, presencePage),
        row(S::SearchPerformance, "google", "Come ti trovano su Google", "search", "search", "", always, searchPerformancePage),
        row(S::Modules, "moduli", "Moduli e abbonamento", "extension", "extension", "", owner, modulesPage),
        row(S::Alexa, "alexa", "Assistente vocale", "record_voice_over", "record_voice_over", "", always, alexaPage),
    };
}

}  // namespace

const QList<ScreenRow> &screenRows()
{
    static const QList<ScreenRow> rows = makeRows();
    return rows;
}

const ScreenRow &screenRow(Screen screen)
{
    for (const ScreenRow &r : screenRows())
        if (r.screen == screen)
            return r;
    // Every enum value has a row (the registry's test walks them all).
    Q_UNREACHABLE();
}

const ScreenRow *screenRowForKey(const QString &key)
{
    for (const ScreenRow &r : screenRows())
        if (r.key == key)
            return &r;
    return nullptr;
}

bool screenAllowed(Screen screen, const UserSite &site) { return screenRow(screen).gate(site); }

PageOpen openScreen(Screen screen, state::Container &container, const UserSite &site)
{
    const ScreenRow &r = screenRow(screen);
    return r.open ? r.open(container, site) : placeholderPage(r.title);
}

}  // namespace qv
