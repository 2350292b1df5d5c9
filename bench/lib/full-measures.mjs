// Every one of the 22 measures, as a grown woman's: the page benches' fully measured person.
export const FULL_MEASURES = {
  koerpergroesse: 168, gewicht: 62, hals: 34, schulter: 40, brust: 92, unterbrust: 76, taille: 74, armlaenge: 60,
  oberarm: 28, rueckenlaenge: 42, huefte: 100, innenbein: 78, leibhoehe: 26, oberschenkel: 56, wade: 36,
  fussLinks: 24.5, fussRechts: 24.3, fussBreite: 9.4, kopf: 56, hand: 19, handgelenk: 15, ringfinger: 54,
};
