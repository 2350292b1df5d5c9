// English dictionary for the translation engine (I18N).
//
// exact: German text (as written in a text node or attribute, without surrounding blanks, or a
//        piece of one as the engine splits it) -> English text, grouped by screen. An entry that
//        maps a text to itself marks it as already fine in English.
// rules: [expression, replacement] in the order they are tried: specific texts before general
//        ones of the same beginning; the three rules for decoration around a text come last.
//        A function is called with the engine as `this` and the match and its groups.
(function (root) {
  'use strict';

  var exact = {
    // Allgemein / Seitenleiste
    'Fadenschachtel': 'Fadenschachtel',
    'Maße & Größen': 'Measurements & sizes',
    'Person suchen': 'Search person',
    'Person suchen …': 'Search person …',
    'Liste & Druck': 'List & print',
    'Hilfe': 'Help',
    'Hilfe (F1)': 'Help (F1)',
    'Personen': 'People',
    '+ Person hinzufügen': '+ Add person',
    'Person hinzufügen': 'Add person',
    'Hell / Dunkel': 'Light / dark',
    'Daten exportieren (JSON)': 'Export data (JSON)',
    'Daten importieren (JSON)': 'Import data (JSON)',
    'Einstellungen': 'Settings',
    'Über Fadenschachtel': 'About Fadenschachtel',
    'Programm beenden': 'Quit program',
    'Menü öffnen': 'Open menu',
    'Menü schließen': 'Close menu',
    'Keine Treffer.': 'No matches.',
    'Noch niemand in der Schachtel.': 'Nobody in the box yet.',
    'Maße veraltet – nachmessen': 'Measurements out of date – measure again',
    'Datendatei': 'Data file',
    'Ohne Namen': 'Unnamed',
    'Neue Person': 'New person',

    // Willkommen / Beenden / Fehler
    'Willkommen in der Fadenschachtel': 'Welcome to Fadenschachtel',
    'Lege eine Person an und erfasse Körpermaße und Konfektionsgrößen. Alles wird automatisch gespeichert und in UK-, US-, italienische und weitere Größen umgerechnet.':
      'Add a person and enter body measurements and clothing sizes. Everything is saved automatically and converted into UK, US, Italian and other sizes.',
    '+ Erste Person anlegen': '+ Add first person',
    'Erste Person anlegen': 'Add first person',
    'Nur umrechnen': 'Just convert',
    'Daten konnten nicht geladen werden': 'Data could not be loaded',
    'Die Datei enthält kein Fadenschachtel-Dokument: Erwartet wird ein JSON-Objekt mit einer Liste „persons“.':
      'The file holds no Fadenschachtel document: a JSON object with a list “persons” is expected.',
    'Die Datei ist beschädigt': 'The file is damaged',
    '„persons“ ist keine Liste.': '“persons” is not a list.',
    '„settings“ ist kein Objekt.': '“settings” is not an object.',

    // Kopfbereich / Reiter
    'Doppelklick zum Umbenennen': 'Double-click to rename',
    'Person umbenennen': 'Rename person',
    'Als Favorit markieren': 'Mark as favourite',
    'Aus Favoriten entfernen': 'Remove from favourites',
    'ändern': 'change',
    'Name und Kategorie ändern': 'Change name and category',
    'Farbe': 'Colour',
    'Zuletzt gemessen': 'Last measured',
    'Zuletzt gemessen:': 'Last measured:',
    'Damen': 'Women',
    'Herren': 'Men',
    'Kinder': 'Children',
    'Übersicht': 'Overview',
    'Körpermaße': 'Body measurements',
    'Größen': 'Sizes',
    'Marken, Shops & Notizen': 'Brands, shops & notes',
    'Umrechner': 'Converter',

    // Texts that read the same in English
    'Jeans': 'Jeans',
    'Ring': 'Ring',
    'Cup': 'Cup',
    'International': 'International',
    'Shop': 'Shop',
    'Shops': 'Shops',
    'Int.': 'Int.',
    'DE / IT': 'DE / IT',
    'Band (DE)': 'Band (DE)',
    'Cup (DE)': 'Cup (DE)',
    'Name': 'Name',
    '(optional)': '(optional)',
    'iPhone:': 'iPhone:',
    'Android:': 'Android:',
    '👤 Person': '👤 Person',

    // Garments named on several screens
    'Schuhe': 'Shoes',

    // Dialoge
    'Kategorie': 'Category',
    'z. B. Anna': 'e.g. Anna',
    'Abbrechen': 'Cancel',
    'Anlegen': 'Create',
    'Person bearbeiten': 'Edit person',
    'Speichern': 'Save',
    'Bestimmt Größentabellen, Umrechnungen und die Form der Messpuppe. Eingetragene Werte bleiben erhalten.':
      'Determines the size tables, the conversions and the shape of the mannequin. Values already entered are kept.',
    // The delete question, in pieces around the file ending set as code.
    'Alle Körpermaße, Größen und Markennotizen dieser Person werden entfernt. Das lässt sich nicht rückgängig machen (die vorige Datei bleibt aber als':
      'All body measurements, sizes and brand notes of this person will be removed. This cannot be undone (but the previous file remains available as a',
    'erhalten).': 'file).',
    'Endgültig löschen': 'Delete permanently',

    // Meldungen
    'Bereit': 'Ready',
    'Ungespeichert …': 'Unsaved …',
    'Gespeichert': 'Saved',
    'Fehler beim Speichern – erneuter Versuch …': 'Error while saving – trying again …',
    'Zu Favoriten hinzugefügt': 'Added to favourites',
    'Aus Favoriten entfernt': 'Removed from favourites',
    'Der Name darf nicht leer sein': 'The name must not be empty',
    'Name geändert': 'Name changed',
    'Kategorie geändert': 'Category changed',
    'Name und Kategorie geändert': 'Name and category changed'
  };

  function plural(n, one, many) { return n + ' ' + (n === '1' ? one : many); }

  var rules = [
    // Counts and dates
    [/^(\d+) (Personen|Person)$/, function (m, n) { return plural(n, 'person', 'people'); }],
    [/^(\d+) Person\(en\) importiert$/, '$1 person(s) imported'],
    [/^Stand (\d[^·]*)$/, 'As of $1'],
    [/^noch (\d+:\d+) Min\.$/, '$1 min left'],
    [/^Gespeichert (\d{1,2}:\d{2})$/, 'Saved $1'],
    [/^Zuletzt gemessen: (.+)$/, 'Last measured: $1'],
    [/^Datendatei: (.+)$/, 'Data file: $1'],

    // Staleness and growth
    [/^(\d+) Monate alt – nachmessen$/, function (m, n) { return plural(n, 'month', 'months') + ' old – measure again'; }],
    [/^(.+) \((\d+) Mon\.\)$/, function (m, what, n) { return this.tr(what) + ' (' + n + ' mo)'; }],
    [/^Größe (.+) passt voraussichtlich bis ca\. ([^,]+), danach (.+)\.$/, 'Size $1 should fit until about $2, then $3.'],
    [/^Größe (.+) passt voraussichtlich bis ca\. (.+)\.$/, 'Size $1 should fit until about $2.'],

    // Person summary pieces and kinds
    [/^Gr\. (.+)$/, 'Size $1'],
    [/^Schuh (\d.*)$/, 'Shoe $1'],
    [/^Passend für (.+)$/, function (m, kind) { return 'Suitable for ' + this.tr(kind).toLowerCase(); }],

    // Dialogs and messages that carry a name or a path
    [/^(.+) löschen\?$/, 'Delete $1?'],
    [/^Datei (.+) enthält kein gültiges JSON$/, 'File $1 does not contain valid JSON'],
    [/^Eintrag (\d+) in „persons“ ist keine Person\.$/, 'entry $1 in “persons” is not a person.'],

    // Decoration around a translatable text; each passes when the inner text is unknown.
    [/^\((.+)\)$/, function (m, inner) {
      var x = this.lookup(inner);
      return x == null ? null : '(' + x + ')';
    }],
    [/^([^\p{L}\p{N}([{"'„“‚‘«‹»]+)(\p{L}[\s\S]*)$/u, function (m, lead, rest) {
      var x = this.lookup(rest);
      return x == null ? null : lead + x;
    }],
    [/^([\s\S]+?)(\s+[⟳↗›…]+)$/, function (m, rest, tail) {
      var x = this.lookup(rest);
      return x == null ? null : x + tail;
    }]
  ];

  root.I18N_EN = { exact: exact, rules: rules };
})(this);
