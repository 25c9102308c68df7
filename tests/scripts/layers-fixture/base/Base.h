/*
 * Declares the one function through which Top.h gets its base value.
 */
#pragma once

int BaseValue();
