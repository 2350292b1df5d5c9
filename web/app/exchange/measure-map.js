// Which of our measures the pattern-making programs know, and under which name. Only measures
// taken at the same place in the same way are mapped; the rest are not carried over either way.
//
// vit: the measure names of the individual measurement files (.vit) of Seamly2D and Valentina;
// fs: FreeSewing's measurement names. Both carry lengths only, so weight and the ring finger
// (no such measure in either) are left out.

export const MEASURE_MAP = [
  // key              vit                                fs
  { key: 'koerpergroesse', vit: 'height', fs: 'height' },
  // Ours is taken just below the Adam's apple: the neck's middle, not its base (neck_circ).
  // FreeSewing's neck is taken where a shirt collar sits, which is where ours is taken too
  // (doubtful: its guide draws the tape somewhat lower, toward the base).
  { key: 'hals', vit: 'neck_mid_circ', fs: 'neck' },
  // Shoulder point to shoulder point across the back in all three.
  { key: 'schulter', vit: 'shoulder_tip_to_shoulder_tip_b', fs: 'shoulderToShoulder' },
  { key: 'brust', vit: 'bust_circ', fs: 'chest' },
  { key: 'unterbrust', vit: 'lowbust_circ', fs: 'underbust' },
  { key: 'taille', vit: 'waist_circ', fs: 'waist' },
  // Ours goes over the slightly bent elbow, as the "bent" measure does. FreeSewing measures the
  // arm hanging relaxed; its shoulder-to-wrist differs by less than the tape's slack, so it is
  // taken (doubtful).
  { key: 'armlaenge', vit: 'arm_shoulder_tip_to_wrist_bent', fs: 'shoulderToWrist' },
  { key: 'oberarm', vit: 'arm_upper_circ', fs: 'biceps' },
  // Seventh cervical vertebra to waist. FreeSewing starts at the side of the neck
  // (hpsToWaistBack), a different point: not mapped.
  { key: 'rueckenlaenge', vit: 'neck_back_to_waist_b' },
  // The fullest part of the seat. FreeSewing's "hips" is higher, at the hip bones; its "seat" is
  // this measure.
  { key: 'huefte', vit: 'hip_circ', fs: 'seat' },
  { key: 'innenbein', vit: 'leg_crotch_to_floor', fs: 'inseam' },
  // Seated, at the side, from the waist to the chair in all three.
  { key: 'leibhoehe', vit: 'rise_length_side_sitting', fs: 'crotchDepth' },
  { key: 'oberschenkel', vit: 'leg_thigh_upper_circ', fs: 'upperLeg' },
  { key: 'wade', vit: 'leg_calf_circ' },
  // The files hold one foot: the left one is written and read there, the right one is not carried
  // over (doubtful: a user who measured only the right foot loses it).
  { key: 'fussLinks', vit: 'foot_length' },
  { key: 'fussBreite', vit: 'foot_width' },
  { key: 'kopf', vit: 'head_circ', fs: 'head' },
  // Ours is around the knuckles without the thumb: the palm's circumference. hand_circ is taken
  // with the thumb tucked in, a larger measure, and is not mapped (doubtful).
  { key: 'hand', vit: 'hand_palm_circ' },
  { key: 'handgelenk', vit: 'arm_wrist_circ', fs: 'wrist' },
];

// Our key of a name in one of the formats ('vit' or 'fs'), or undefined.
export function keyOf(format, name) {
  const row = MEASURE_MAP.find((r) => r[format] === name);
  return row ? row.key : undefined;
}

// The name of our key in a format, or undefined when the format has no such measure.
export function nameOf(format, key) {
  const row = MEASURE_MAP.find((r) => r.key === key);
  return row ? row[format] : undefined;
}
