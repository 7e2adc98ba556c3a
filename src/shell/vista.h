// The view state: what the next frame shows. Written only by the keyboard.
#pragma once

struct Vista {
    float xRot = 0.0f;    // degrees about X, applied after yRot; unbounded
    float yRot = 0.0f;    // degrees about the solid's axis (model Y); unbounded
    char tipo_obj = 'n';  // 'n' grey with frame, 'g' Gaussian map, 'm' mean map
    int posu = 1;         // selected ring, 1..35
    int posv = 1;         // selected sample, 1..28
};
