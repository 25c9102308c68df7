// Bone matrices: the final frame of an evaluation as one model-space matrix
// per skeleton bone.
//
// Matrices are float[4][4] of row vectors: rows 0-2 the bone's axes, row 3
// its position, and a child's matrix is its local matrix times its parent's.
// Every root bone's parent is the view's uniform scale. The builder walks the
// view's current skeleton in order, applies the game's bone modifiers (sorted
// in that order), re-roots the skeleton at the view's world bone when it has
// one and no modifiers, and places bones bound to other bones last. A bone
// whose parent comes after it, or a slot or binding outside the frame or the
// image, takes the scale root, the identity or nothing, never memory beyond.
#pragma once

#include "charanim/src/AnimView.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "platform/os/OSTypes.h"

// Fills the view's bone matrices and blend-shape weights from the frame.
// Frame entries of bones that are not animated become the identity. Nothing
// without a current skeleton or bone matrices.
void ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(ChrCntl_AnimViewInfo_s* viewInfo,
                                                       ChrCntl_AnimFrameRef* frameRef);
// Every bone's matrix becomes its bind pose (the inverse of its inverse bind
// matrix).
void ChrCntl_BuildMatrices_SetAnimationFrameMatricesToBindPose(ChrCntl_AnimViewInfo_s* viewInfo);
// The matrix of a local transform: rows 0-2 from its rotation, row 3 its
// position.
void ChrCntl_BuildMatrices_LocalMatrix(const ChrCntl_Transform& t, f32 out[4][4]);
// The bone's matrix; false and the identity while the view's matrices are not
// valid yet (it has not advanced since it was set up) or for a bone outside
// the buffer.
bool ChrCntl_BuildMatrices_GetBoneMatrix(const ChrCntl_AnimViewInfo_s* viewInfo, long index, f32 out[4][4]);
