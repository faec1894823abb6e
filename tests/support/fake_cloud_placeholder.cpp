// keeps the library non-empty until the fake cloud lands
