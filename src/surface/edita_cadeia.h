// Edits of a chain (surface/perfil.h) that keep it drawable: a control point moved with every
// G1 joint kept G1, a weight changed, a segment split in two or merged into its neighbour.
// Pure computation, no check of the result's domain (surface/dominio.h's recusa_perfil says
// whether the builder takes it).
//
// Every result is a chain of Bernstein segments named by its own text (texto_da_cadeia),
// without a preset's name; a perfil_de cubic is edited as its one segment. A formula, which has
// no control points, is returned unchanged.
#pragma once

#include "surface/perfil.h"

// Point i (0..grau) of segment j moved to (x, y), model units, and the joints kept as they
// were:
// - an end point is a joint's (or an open end's): it moves with the inner control points on
//   both sides of it, translated alike, so both tangents keep their direction; where a side is
//   a line (degree 1), the other side's inner point turns to the line's new direction, and
//   between two lines the joint slides along the line through their far ends;
// - an inner point next to a joint turns the neighbour's control point across the joint to the
//   opposite direction, at its own distance from the joint; when the neighbour is a line the
//   moved point itself is held on the line's extension beyond the joint;
// - at an open end on the axis (a pole) the end stays on the axis and its control leg stays
//   horizontal.
// A point moved onto its joint (no direction left) leaves the chain unchanged.
Perfil move_ponto(const Perfil& p, int j, int i, double x, double y);

// Weight w (> 0) of point i of segment j. A weight does not turn an end tangent, so the
// joints stay G1.
Perfil muda_peso(const Perfil& p, int j, int i, double w);

// Segment j split at its u = 1/2 into two of the same degree (de Casteljau in homogeneous
// coordinates): the same curve, one more joint, G1 by construction.
Perfil divide_segmento(const Perfil& p, int j);

// Segment j merged with the next one (an open chain's last with the one before) into one
// cubic of weights 1 from the first's start to the second's end, its legs along the outer
// end tangents and a third of the chord long: both outer joints keep their tangent. A chain
// of one segment is returned unchanged.
Perfil remove_segmento(const Perfil& p, int j);
