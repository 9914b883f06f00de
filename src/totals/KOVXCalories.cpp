// The calorie model as the main window offers it to the entry lists and the graph.

#include "mainwindow/KOVX.h"
#include "totals/Calories.h"

float KOVX::GetCalories(int entryIndex)
{
    return Calories::GetCalories(entryIndex);
}

void KOVX::GetWeight(int entryIndex)
{
    Calories::GetWeight(entryIndex);
}
