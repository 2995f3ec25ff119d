// Temperature and speed unit conversions of the thermodynamic library.
#pragma once

float TMCK(float t); // Celsius to kelvin (273.15)
float TMKC(float T); // kelvin to Celsius
float TMCF(float t); // Celsius to Fahrenheit
float TMKF(float T); // kelvin to Fahrenheit
float TMFK(float F); // Fahrenheit to kelvin (the program does not call it: its tests do)
float TMFC(float F); // Fahrenheit to Celsius
// Metres per second to knots (1.9425).
// The program does not call it: its tests do.
float PR_MSKN(float speed);
