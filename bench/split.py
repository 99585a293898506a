# str.split of a text of 1,000,000 fields, three times.
unit = "value,"
text = ""
n = 1000000
while n > 0:
    if n % 2 == 1:
        text = text + unit
    unit = unit + unit
    n = n // 2
fields = 0
for round_ in range(3):
    parts = text.split(",")
    fields += len(parts)
print(len(text), fields)
