#pragma once
// The orderable menu of the order entry's tests, as the cloud's pull stores it.

#include "base/json.h"

namespace qv::test {

// Pizze (Margherita with sizes, extras and removals; Marinara plain), Bevande (Acqua, no
// price), Pizze again (Diavola), then a dish without a category and a dessert.
inline Json demoMenu()
{
    return Json::parse(R"({"menu":[
 {"menuItemId":"m3","name":"Margherita","description":"Pomodoro e fiordilatte","priceCents":700,"category":"Pizze",
  "options":{"sizes":[{"id":"s-n","name":"Normale","priceCents":700},{"id":"s-g","name":"Grande","priceCents":1000}],
             "extras":[{"id":"e-buf","name":"Bufala","priceCents":250},{"id":"e-ori","name":"Origano"}],
             "removals":["basilico","pomodoro"]}},
 {"menuItemId":"m1","name":"Marinara","priceCents":600,"category":" Pizze "},
 {"menuItemId":"m5","name":"Acqua","category":"Bevande"},
 {"menuItemId":"m2","name":"Diavola","priceCents":850,"category":"Pizze","photo":"diavola.jpg"},
 {"menuItemId":"m7","name":"Pane","priceCents":150},
 {"menuItemId":"m9","name":"Tiramisù","priceCents":500,"category":"Dolci"}
]})");
}

}  // namespace qv::test
